#pragma once
#include <cstdint>
#include <string>

struct TTextSettings {
    // The interface language: 1 Russian, any other value English.  Bound to
    // the "LanguageRus" setting; a change takes effect at the next Str() lookup.
    uint8_t LanguageRus = 1;
    // Where keys and certificates are kept: 0 key diskette, 1 USB key.  The
    // key-generation notices of the text table follow it.  The main window
    // sets it again from the settings.
    int KeysStore = 1;
};
TTextSettings& TextSettings();

// The user-interface text of a number (0..927) in the current language, as
// Windows-1251 bytes.  An unknown number raises Exception
// "Str(): requested string is unknown".
std::string Str(int number);
