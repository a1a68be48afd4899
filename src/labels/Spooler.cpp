// Raw jobs through libcups, on the server CUPS_SERVER or the client settings name. libcups keeps
// its connection per thread, so the label thread needs no lock of its own here.
#include "labels/PrinterOutput.h"

#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>

namespace labels {
namespace {

// Hands label data to CUPS as raw jobs, either from bytes in memory or from a file. Both entry
// points take a snapshot of the destinations, pick one and pass it to spoolRaw, which creates the
// job, sends the document and finishes it. The outcome comes back as the failed step plus a code.
// The in-memory route reduces that to true or false, while the file route reports a text to the
// operator and returns the code.
constexpr int kSpoolerMessageSize = 9;

// Owns the destination array that CUPS allocates and frees it on destruction; a copy would free it
// twice, hence the deleted copy operations. The pointers it returns point into that array, so the
// object must outlive their use.
class Destinations {
public:
    Destinations() { count_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &list_); }
    ~Destinations() { cupsFreeDests(count_, list_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    // With a null name cupsGetDest looks for the destination marked as default, and returns null
    // when there is none.
    const cups_dest_t* byDefault() const { return cupsGetDest(nullptr, nullptr, count_, list_); }
    const cups_dest_t* byName(const QString& name) const {
        return cupsGetDest(name.toUtf8().constData(), nullptr, count_, list_);
    }
    // Returns the first match in list order, ignoring case: "Generic" finds a queue called
    // "lab_generic_2". An empty fragment would match the first queue of all, so the caller must
    // test for it beforehand.
    const cups_dest_t* byFragment(const QString& fragment) const {
        const QString wanted = fragment.toUpper();
        for (int i = 0; i < count_; ++i)
            if (QString::fromUtf8(list_[i].name).toUpper().contains(wanted))
                return &list_[i];
        return nullptr;
    }

private:
    cups_dest_t* list_ = nullptr;
    int count_ = 0;
};

// The step of a raw job that failed, with the code CUPS gave for it.
struct SpoolResult {
    enum class Step { None, Create, Transfer, Schedule };
    Step step = Step::None;
    int code = 0;
};

// CUPS does not always leave an error status behind a failed HTTP step; a failure never reads 0.
int failureCode(ipp_status_t fallback) {
    // This holds the status of the latest CUPS request on this thread, so it has to be read before
    // another call replaces it.
    const ipp_status_t status = cupsLastError();
    // Statuses up to IPP_STATUS_OK_CONFLICTING count as success; if one of them is found after a
    // failed step, the fallback code is returned instead.
    return status > IPP_STATUS_OK_CONFLICTING ? static_cast<int>(status) : static_cast<int>(fallback);
}

// Creates, fills and closes one raw job. `data` null: the document could not be read; the job is
// cancelled as a failed transfer.
SpoolResult spoolRaw(const char* destination, const QString& title, const QByteArray* data) {
    const QByteArray name = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, destination, name.constData(), 0, nullptr);
    if (job <= 0)
        return {SpoolResult::Step::Create, failureCode(IPP_STATUS_ERROR_INTERNAL)};
    // The job already exists by now, so a file that cannot be read still needs the cancel below,
    // or an empty job would stay in the queue. A failure to create the job is reported ahead of
    // the unreadable file.
    if (!data) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destination, job, 0);
        return {SpoolResult::Step::Transfer, static_cast<int>(IPP_STATUS_ERROR_DOCUMENT_ACCESS)};
    }
    // The raw format makes CUPS pass the bytes on unfiltered, so the printer commands in them
    // arrive unchanged. The final 1 marks this as the job's last document.
    bool transferred = cupsStartDocument(CUPS_HTTP_DEFAULT, destination, job, name.constData(),
                                         CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    // Empty data skips the write but still goes through the finish step as an empty document.
    if (transferred && !data->isEmpty())
        transferred = cupsWriteRequestData(CUPS_HTTP_DEFAULT, data->constData(),
                                           static_cast<size_t>(data->size())) == HTTP_STATUS_CONTINUE;
    if (!transferred) {
        // Taken before the two cleanup calls, whose own status would otherwise replace the cause
        // of the failure.
        const int code = failureCode(IPP_STATUS_ERROR_INTERNAL);
        cupsFinishDocument(CUPS_HTTP_DEFAULT, destination);  // ends the request, whatever it holds
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destination, job, 0);
        return {SpoolResult::Step::Transfer, code};
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destination) > IPP_STATUS_OK_CONFLICTING)
        return {SpoolResult::Step::Schedule, failureCode(IPP_STATUS_ERROR_INTERNAL)};
    return {};
}

QString noPrinterText() {
    return QStringLiteral("Impressora Padrão não localizada !") + u'\n' +
           QStringLiteral(
               "Caso não exista impressora Padrão Instale uma ou use impressão diretamente para "
               "porta da Impressora selecionando por exemplo a porta \"LPT1\"!");
}

// None never gets a text of its own, because ImprimeArquivoSpooler returns before asking for one.
QString stepText(SpoolResult::Step step) {
    switch (step) {
        case SpoolResult::Step::Create:
            return QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!");
        case SpoolResult::Step::Transfer:
            return QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!");
        case SpoolResult::Step::Schedule:
        case SpoolResult::Step::None:
            break;
    }
    return QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!");
}

}  // namespace

bool ImprimeRawSpooler(const QString& fragmento, const QByteArray& dados) {
    const Destinations destinations;
    // A fragment that matches no queue ends at the default destination, the same as an empty one.
    const cups_dest_t* destination = fragmento.isEmpty() ? nullptr : destinations.byFragment(fragmento);
    if (!destination)
        destination = destinations.byDefault();
    if (!destination)
        return false;
    return spoolRaw(destination->name, QStringLiteral("Spooler Document Name"), &dados).step ==
           SpoolResult::Step::None;
}

int ImprimeArquivoSpooler(const QString& arquivo, const QString& impressora, const MessageSink& report) {
    const Destinations destinations;
    // Unlike the raw route, a named printer that is not found does not fall back to the default;
    // it is reported as missing.
    const cups_dest_t* destination =
        impressora.isEmpty() ? destinations.byDefault() : destinations.byName(impressora);
    if (!destination) {
        report(noPrinterText(), kSpoolerMessageSize);
        return failureCode(IPP_STATUS_ERROR_NOT_FOUND);
    }
    QFile file(arquivo);
    QByteArray data;
    bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        data = file.readAll();
        // A read that breaks off midway counts as unreadable, so the part already read is not
        // sent.
        readable = file.error() == QFile::NoError;
    }
    const SpoolResult result =
        spoolRaw(destination->name, QFileInfo(arquivo).fileName(), readable ? &data : nullptr);
    if (result.step == SpoolResult::Step::None)
        return 0;
    report(stepText(result.step) + QStringLiteral("\n\nCódigo Técnico do Erro => ") +
               QString::number(result.code),
           kSpoolerMessageSize);
    return result.code;
}

}  // namespace labels
