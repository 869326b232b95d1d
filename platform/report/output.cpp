/*
 * Keeps the process-wide output service and the default lay-out-then-deliver run. current() holds
 * a pointer that starts at a function-local QtOutputService, created on first use; SetOutput swaps
 * that pointer and hands back the old one for ScopedOutput to restore. CaptureOutput records
 * questions, keeps delivered documents and writes the PDF when one is chosen.
 */
#include "platform/report/output.h"

namespace report {

namespace {

class NoProgress : public ProgressReporter {
public:
    // It never cancels.
    bool Step(int) override { return true; }
};

OutputService*& current() {
    static QtOutputService program;
    static OutputService* service = &program;
    return service;
}

} // namespace

std::unique_ptr<ProgressReporter> OutputService::StartProgress(const std::string&) {
    return std::make_unique<NoProgress>();
}

void OutputService::Run(const std::string& reportName, const OutputChoice& choice,
                        const LayOut& layOut) {
    Document document;
    {
        const std::unique_ptr<ProgressReporter> progress = StartProgress(reportName);
        layOut(document, progress.get());
    }
    Deliver(document, choice);
}

OutputService& Output() {
    return *current();
}

OutputService& SetOutput(OutputService& service) {
    OutputService& previous = *current();
    current() = &service;
    return previous;
}

std::optional<OutputChoice> CaptureOutput::Choose(const std::string& reportName,
                                                  const std::string& title) {
    asked.push_back(reportName);
    titles.push_back(title);
    return answer;
}

void CaptureOutput::Deliver(const Document& document, const OutputChoice& choice) {
    documents.push_back(document);
    if (choice.destination == Destination::PdfFile)
        WritePdf(document, choice.pdfFile);
}

void CaptureOutput::Run(const std::string& reportName, const OutputChoice& choice,
                        const LayOut& layOut) {
    // Wraps the service's reporter so that OnPageDone hears each page before the inner reporter;
    // onPage refers to the member OnPageDone and is only used inside this block.
    struct Pages : ProgressReporter {
        Pages(ProgressReporter& reporter, const std::function<void(const Document&)>& told)
            : inner(reporter), onPage(told) {}
        bool Step(int done) override { return inner.Step(done); }
        bool PageDone(const Document& document) override {
            if (onPage)
                onPage(document);
            return inner.PageDone(document);
        }
        ProgressReporter& inner;
        const std::function<void(const Document&)>& onPage;
    };
    Document document;
    {
        const std::unique_ptr<ProgressReporter> progress = StartProgress(reportName);
        Pages pages(*progress, OnPageDone);
        layOut(document, &pages);
    }
    // A final call with the finished document follows, but only when it has pages.
    if (OnPageDone && !document.pages.empty())
        OnPageDone(document);
    documents.push_back(std::move(document));
    // The PDF is written from the stored copy, since the local document has been moved away.
    if (choice.destination == Destination::PdfFile)
        WritePdf(documents.back(), choice.pdfFile);
}

} // namespace report
