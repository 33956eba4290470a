#pragma once
// The PDF library's side of the PDF component, run only inside the PDF
// worker: one document, a page drawn on, the fonts made for it.  Every
// operation answers the component's result (0 on failure) and lets no fault
// of the library out.
#include "security/pdf_wire.h"

#include <memory>

class TPdfEngine {
public:
    TPdfEngine();
    ~TPdfEngine();
    TPdfEngine(const TPdfEngine&) = delete;
    TPdfEngine& operator=(const TPdfEngine&) = delete;

    TPdfAnswer Run(const TPdfRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
