#pragma once
// Reports print in Russian whatever the interface language: the language
// is switched for the scope and put back on every way out of it.
#include "core/texts/texts.h"

class TRussianTexts {
public:
    TRussianTexts() : kept(TextSettings().LanguageRus) { TextSettings().LanguageRus = 1; }
    ~TRussianTexts() { TextSettings().LanguageRus = kept; }
    TRussianTexts(const TRussianTexts&) = delete;
    TRussianTexts& operator=(const TRussianTexts&) = delete;

private:
    uint8_t kept;
};
