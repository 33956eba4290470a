#pragma once
// The PDF libraries' side of the PDF component, run only inside the PDF
// worker: one document stamped (PoDoFo: loaded, a page added and drawn on,
// the fonts made for it, saved) and one document drawn page by page (Qt
// PDF).  Every operation answers the component's result (0 on failure, a
// limit's code past a limit) and lets no fault of the libraries out.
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
