#pragma once
// Received report files written out by hand: deals of a fixed number of
// lines, then a signature block of ten lines, in code page 866.
#include "core/model/folders.h"
#include "platform/codepage.h"
#include "security/file_image.h"

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

using TDealLines = std::vector<std::string>; // UTF-8, one text a line

// A data folder with its deal-report folder for one test.
struct TReportFolder {
    QTemporaryDir Dir;
    std::string Root = Dir.path().toStdString() + "/";
    TReportFolder()
    {
        std::filesystem::create_directories(Root + "DealSign");
        Folders().DealSignFolder = Root + "DealSign/";
    }
    ~TReportFolder() { Folders().DealSignFolder.clear(); }
    QString Pdf(const char* name) const { return Dir.filePath(name); }

    // The image of a received file named name: the deals' lines, then the
    // signature block, each line ended by CR LF.
    incomingfile Received(const std::string& name, const std::vector<TDealLines>& deals) const
    {
        std::string bytes;
        for (const TDealLines& deal : deals)
            for (const std::string& line : deal)
                bytes += codepage::Utf8ToCp866(line) + "\r\n";
        for (int i = 1; i <= 10; ++i)
            bytes += "SIGN LINE " + std::to_string(i) + "\r\n";
        static int received = 0;
        const std::string path = Root + "received_" + std::to_string(++received);
        std::ofstream(path, std::ios::binary) << bytes;
        incomingfile image(path);
        image.setFileName(name);
        return image;
    }
};
