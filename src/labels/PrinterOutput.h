#pragma once
// The label engine's printer output: one text or one label file sent raw to a printer port or to
// the spooler (CUPS). Free functions for the label thread: no widgets, no event loop, and every
// wait is bounded (see PortWriter.h). Port names are resolved by resolvePrinterPort().

#include <QByteArray>
#include <QString>

#include <functional>

namespace labels {

// Where the routines that report instead of raising send the operator's messages; the caller shows
// them with its message routine (and its error sound).
using MessageSink = std::function<void(const QString& text, int fontSize)>;

// Sends `texto` in UTF-8 followed by CR LF to `porta`; a blank text sends nothing. Throws
// PrintError with the operator's text of the step that failed; a spooler that does not take the job
// fails as a write ("Problemas ao enviar dados para a impressora !"). A label on a network printer
// has gone only once the printer took it (see writeLabelToPlace in PortWriter.h): it closed its side
// after the label, or, on a port whose printer answers a host status query, answered that it can
// print.
void EnviaImpressora(const QString& texto, const QString& porta);

// Before a run's first label: when the printer of `porta` answers a host status query (the
// [PrinterStatus] settings, network printers only), asks it and throws PrintError when it cannot
// take a label now (no paper or ribbon, paused, head open, receive buffer full: "Impressora em pausa
// (porta LPT1) !") or did not answer ("A impressora da porta LPT1 não respondeu à consulta de
// estado !"). Does nothing for any other port.
void VerificaImpressora(const QString& porta);

// Sends `dados` as they are as a raw CUPS job ("Spooler Document Name") to the first destination
// whose name contains `fragmento` (any case), else to the default destination. Returns false, and
// prints nothing, when there is no such destination or CUPS did not take the whole job. Never
// throws.
bool ImprimeRawSpooler(const QString& fragmento, const QByteArray& dados);

// Sends a label file to `porta`: its lines joined without separators (the file is in the printers'
// code page, Windows-1252, and goes as it is), then CR LF. Returns true when it FAILED; a missing
// file fails silently, every other failure is reported through `report` (size 20) first.
bool ImprimeArquivoPorta(const QString& arquivo, const QString& porta, const MessageSink& report);

// Hands a label file to CUPS as a raw job on the destination `impressora` (empty: the default
// destination). Returns 0 on success, else the CUPS error code, after reporting the step that failed
// through `report` (size 9).
int ImprimeArquivoSpooler(const QString& arquivo, const QString& impressora, const MessageSink& report);

}  // namespace labels
