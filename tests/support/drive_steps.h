#pragma once
// Steps of a user at the workstation program, taken through its test drive
// and shared by the end-to-end tests: the modal window waited for, its
// controls set and its buttons clicked, a grid row waited for and made
// current, and the order dialog filled and sent.
#include "support/client_process.h"
#include "support/client_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

// A price in hundredths as the dialogs take it and the grids show it.
inline std::string Price(int64_t hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(hundredths) / 100);
    return text;
}

// Waits for the modal window of the name; its line, empty when none came.
inline std::string WaitModal(TClientProcess& client, const std::string& name, int ms = 60000)
{
    std::string line;
    return WaitFor([&] { return (line = client.Ask1("modal")).rfind("modal " + name + " ", 0) == 0; }, ms) ? line
                                                                                                       : std::string();
}

inline void SetControl(TClientProcess& client, const std::string& name, const std::string& value)
{
    ASSERT_EQ(client.Ask1("set " + name + " " + value), "set " + name);
}

inline void ClickButton(TClientProcess& client, const std::string& button)
{
    ASSERT_EQ(client.Ask1("click " + button), "click " + button);
}

// OK of an order dialog sends nothing by itself: the confirmation box opens
// after the dialog has closed, so "modal none" in between proves nothing.
// Waits for the box, confirms with its button and waits for it to close.
inline void ConfirmOrder(TClientProcess& client, const std::string& button = "OK")
{
    ASSERT_FALSE(WaitModal(client, "ConfOrdDlg").empty()) << "no confirmation box";
    ClickButton(client, button);
    ASSERT_TRUE(WaitFor([&] { return client.Ask1("modal") == "modal none"; }, 60000));
}

// Waits for a row of the grid window holding every text; -1 none came.
inline int WaitRow(TClientProcess& client, int type, std::initializer_list<std::string> texts, int ms = 60000)
{
    int row = -1;
    WaitFor([&] { return (row = RowWith(Rows(client, type), texts)) >= 0; }, ms);
    return row;
}

inline void MakeCurrent(TClientProcess& client, int type, int row)
{
    ASSERT_GE(row, 0) << ::testing::PrintToString(Rows(client, type));
    const std::string c = "current " + std::to_string(type) + " " + std::to_string(row);
    ASSERT_EQ(client.Ask1(c), c);
}

// The order dialog, filled and sent for the current instrument: a buy;
// `filled` runs while the filled dialog is open.
inline void PlaceBuy(TClientProcess& client, const std::string& price, int quantity,
                     const std::function<void()>& filled = {}, const std::string& account = "DEMO-01")
{
    ASSERT_EQ(client.Ask1("menu MIBuy"), "menu MIBuy");
    ASSERT_FALSE(WaitModal(client, "OrderDlg").empty());
    SetControl(client, "Price", price);
    SetControl(client, "Volume", std::to_string(quantity));
    SetControl(client, "TrdAcc", account);
    if (filled)
        filled();
    ClickButton(client, "Купить");
    // The confirmation box repeats the order; its button sends it.
    ConfirmOrder(client, "Купить");
}
