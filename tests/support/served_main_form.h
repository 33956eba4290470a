#pragma once
// A main window over a data folder of its own, against the local trading
// server with the one user "demo" (password "demo") of firm 11, on a manual
// clock at 2 March 2026, 10:00.  Test fixtures inherit it beside their
// gtest base; the records a test serves are added to the session before
// the form logs on.
#include "support/fake_trading_session.h"
#include "support/wait_for.h"

#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/values/tdatetime.h"
#include "session/form_timer.h"
#include "settings/config.h"
#include "settings/vars.h"
#include "ui/common/password_dlg.h"
#include "ui/main/main_form.h"
#include "ui/main/main_hosts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ServedMainForm {
protected:
    // The server's day is the clock's; its time of day is packed
    // hours << 16 | minutes << 8 | seconds.
    void Serve(uint8_t userType, uint32_t serverTime = 10 << 16, FakeTradingSession::Settings settings = {})
    {
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        InitFolders();
        settings.ServerDate = settings.TradeDate = 2026 << 16 | 3 << 8 | 2;
        settings.ServerTime = serverTime;
        session = std::make_unique<FakeTradingSession>(server, settings);
        FakeUser user;
        user.Nick = "demo";
        user.Password = "demo";
        user.Type = userType;
        user.Id = 101;
        user.FirmOrOrgan = 11;
        session->AddUser(user);
        config = std::make_unique<TConfig>(std::filesystem::path(DataFolder()));
        form = std::make_unique<TMainForm>(*config, clock);
        mainHosts = std::make_unique<TMainHosts>(*form, *config);
        Options().SSLSession = false;
        form->Settings.Host = "127.0.0.1";
        form->Settings.Port = std::to_string(server.Port());
    }

    // Every login dialog that comes up is answered as the demo user.
    void AnswerLogins()
    {
        QObject::connect(&login, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget())) {
                dlg->UserName->setText("demo");
                dlg->Password->setText("demo");
                dlg->OKBtn->click();
            }
        });
        login.start(2);
    }

    // The first refresh tick connects; the login follows.
    void LogOn()
    {
        clock.Advance(300);
        ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
        ASSERT_TRUE(WaitFor([&] { return !TItemGroup::InFirstUpdate(); }));
    }

    // One refresh step of the clock, at most five times as fast as real
    // time: on a loaded machine the server's thread lags, and a clock run
    // far ahead of it would take it for a silent server and hang up.
    void Tick()
    {
        if (paced.isValid() && paced.elapsed() < 60)
            return;
        paced.restart();
        clock.Advance(300);
    }

    void CloseForm()
    {
        login.stop();
        mainHosts.reset();
        form.reset();
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        Session().CurUserNick.clear();
        Session().CurUserID = 0;
    }

    QTemporaryDir dir;
    // Declared before the server so that it goes last: the server's thread,
    // which calls the session, ends before the session is destroyed.
    std::unique_ptr<FakeTradingSession> session;
    FakeTradingServer server;
    std::unique_ptr<TConfig> config;
    TManualClock clock{EncodeDate(2026, 3, 2) + 10.0 / 24};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TMainHosts> mainHosts; // the window's hosts, gone before it
    QTimer login;
    QElapsedTimer paced;
};
