/*
 * Fits a print preview to its screen and reports a print file that could not be written;
 * PaintPreviewPages calls the second on failure.
 */
#include "ui/common/preview_print.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void FitPreviewToScreen(QWidget& preview)
{
    if (QScreen* screen = preview.screen() ? preview.screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    // The dialog's own "fit page" command, so that its tool bar shows the
    // zoom it is at.
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->objectName() == QLatin1String("fitPageAction"))
            action->trigger();
}

void TellPrintFileUnwritten(const QString& chosen)
{
    // Converted because the message is one byte string: its Russian half is Windows-1251, so the
    // name joined to it must be too.
    const std::string name = codepage::ToCp1251(chosen);
    MsgBox(TextSettings().LanguageRus == 1 ? W1251("Не удалось записать файл ") + name + "."
                                           : "Cannot write the file " + name + ".",
           "", MB_OK | MB_ICONERROR);
}
