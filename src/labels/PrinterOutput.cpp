// Sending one text or one label file where a port name leads.
#include "labels/PrinterOutput.h"

#include "labels/PortWriter.h"
#include "labels/PrintError.h"
#include "labels/PrinterPort.h"

#include <QFile>
#include <QFileInfo>

namespace labels {
namespace {

constexpr int kPortMessageSize = 20;

// The same bytes go to every kind of port, so a label does not change with the route it takes.
void sendToPort(const QString& porta, const QByteArray& bytes) {
    const PrinterPort port = resolvePrinterPort(porta);
    if (port.kind == PrinterPort::Kind::Spooler) {
        if (!ImprimeRawSpooler(port.target, bytes))
            throw PrintError(sendFailedText());
        return;
    }
    writeLabelToPlace(port, bytes, porta);
}

QString quotedFileText(const QString& problem, const QString& arquivo) {
    return problem + QStringLiteral(" \"") + arquivo + QStringLiteral("\"!");
}

}  // namespace

void EnviaImpressora(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty())
        return;
    try {
        sendToPort(porta, texto.toUtf8() + "\r\n");
    } catch (const PrintError&) {
        throw;
    } catch (const std::exception&) {
        throw PrintError(connectionFailedText(porta));
    }
}

void VerificaImpressora(const QString& porta) {
    try {
        checkPrinterReady(resolvePrinterPort(porta), porta);
    } catch (const PrintError&) {
        throw;
    } catch (const std::exception&) {
        throw PrintError(connectionFailedText(porta));
    }
}

bool ImprimeArquivoPorta(const QString& arquivo, const QString& porta, const MessageSink& report) {
    if (!QFileInfo::exists(arquivo))
        return true;
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        report(quotedFileText(QStringLiteral("Problemas ao acessar o arquivo de impressão"), arquivo),
               kPortMessageSize);
        return true;
    }
    bool failed = false;
    QByteArray joined = file.readAll();
    if (file.error() != QFile::NoError) {
        // What was read is still sent.
        report(quotedFileText(QStringLiteral("Problemas ao ler o arquivo de impressão"), arquivo),
               kPortMessageSize);
        failed = true;
    }
    // Both line ends are single bytes in Windows-1252, so the lines join byte for byte.
    joined.replace('\r', QByteArray()).replace('\n', QByteArray());
    if (joined.isEmpty())
        return failed;
    try {
        sendToPort(porta, joined + "\r\n");
    } catch (const PrintError& error) {
        report(error.message(), kPortMessageSize);
        failed = true;
    } catch (const std::exception&) {
        report(connectionFailedText(porta), kPortMessageSize);
        failed = true;
    }
    return failed;
}

}  // namespace labels
