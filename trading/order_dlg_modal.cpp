// The order entry dialog's run: validation, confirmation, the change or
// create request or the order file, the user-action record and the
// automatic mode.
#include "trading/order_dlg.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "session/request.h"
#include "session/order_repeat.h"
#include "settings/vars.h"
#include "trading/conf_ord_dlg.h"
#include "trading/logic/order_check.h"
#include "trading/logic/order_file.h"
#include "trading/order_fields.h"
#include "trading/price_warning_view.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

QString OrderDlgModalQS(int n) { return codepage::FromCp1251(Str(n)); }
QString OrderDlgModalQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }
std::string OrderDlgModalText(const QLineEdit* e) { return codepage::ToCp1251(e->text()); }

constexpr int kAutomaticTicks = 100;

// The whole number of a text that passed the unsigned check (digits and
// blanks); none when it does not fit 32 bits.
std::optional<uint32_t> PlainUnsigned(const std::string& text)
{
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + uint64_t(c - '0');
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return uint32_t(value);
}

// Digits after the point of a plain number text.
int Decimals(const std::string& text)
{
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

std::string PlainNumber(const QLineEdit* e)
{
    const double value = TextToFloat(OrderDlgModalText(e));
    return FloatToShortStr(&value, true);
}

} // namespace

int TOrderDlg::ShowModal(int mode, bool show, bool modify, bool interactive)
{
    Warnings->HideNotice();
    Button2->setText(OrderDlgModalQS(677));
    Button3->setText(OrderDlgModalQS(76));
    ModifyMode = modify;
    Timer1.stop();
    if (interactive) {
        Mode = uint8_t(mode);
        if (mode == 0 && !IsRootOrFirmUser())
            return 3;
        if (!pInstrument)
            throw Exception("NULL pInstrument in TOrderDlg::ShowModal()");
        if (Item)
            OrdObjType = uint16_t(Item->ObjType());
        if (Mode != 2) {
            TItem* values = Item;
            if (OrdObjType == TLimOrder::kObjType) {
                pCurOrder = pLimOrder;
                Type->SetItemIndex(0);
            } else if (OrdObjType == TTrdOrder::kObjType) {
                pCurOrder = pTrdOrder;
                Type->SetItemIndex(1);
            } else if (Mode == 0) {
                throw Exception("Wrong ObjType in TOrderDlg::ShowModal()");
            } else if (dynamic_cast<TTrdOrder*>(Item)) {
                // A removed market order: its values are copied field by
                // field, so only into the prototype of its own class.
                pCurOrder = pTrdOrder;
                Type->SetItemIndex(1);
            } else {
                pCurOrder = pLimOrder;
                Type->SetItemIndex(0);
                if (!dynamic_cast<TLimOrder*>(Item))
                    values = nullptr;
            }
            pCurOrder->Assign(values);
        }
        // An order's or a deal's properties show the record itself; a new
        // order shows the prototype once set up.
        if (Mode != 0 && Item)
            ShowOrder(*Item);
        Setup();
    }
    // A placement nobody sees cannot be corrected: its first fault ends it.
    const bool displayed = interactive && show;
    const QString volumeBefore = Volume->text();
    for (;;) {
        int result = 1;
        if (interactive) {
            MO->SetItemIndex(0);
            result = show ? exec() : 1;
            if (Mode == 0 || ModifyMode)
                setStyleSheet(QString());
            Panel1->setEnabled(true);
            if (result != 1 && result != 6 && result != 7)
                return result;
        }
        if (!CheckFields() || (Options().ConfOrd && !Confirm(displayed))) {
            if (displayed)
                continue;
            StopAutomatic();
            return 2;
        }
        const int answer = Submit(result);
        if (!interactive)
            Volume->setText(volumeBefore);
        return answer;
    }
}

bool TOrderDlg::Fault(const std::string& text, QWidget* focus, bool anyMode, bool select)
{
    MsgBox(text, "", MB_OK);
    if (focus && (anyMode || Mode == 0)) {
        focus->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && select)
            edit->selectAll();
    }
    return false;
}

bool TOrderDlg::CheckFields()
{
    if (Direction->ItemIndex() < 0)
        return Fault(Str(699), Direction);
    // The date and time checks show their own texts.
    if (!Month->isHidden() && !Month->text().isEmpty() && IsBadDateInput(OrderDlgModalText(Year), OrderDlgModalText(Month), OrderDlgModalText(Day)))
        return false;
    if (!Hours->isHidden() && !Hours->text().isEmpty() && IsBadTimeInput(OrderDlgModalText(Hours), OrderDlgModalText(Minutes)))
        return false;
    if (!OpeningYield->isHidden() && IsBadNumberText(OrderDlgModalText(OpeningYield).c_str(), true, true))
        return Fault(Str(727), OpeningYield, false, true);
    if (!Price->isHidden()) {
        // A price too large for its decimals is refused as typed, not
        // rewritten into another number first.
        if (IsBadNumberText(OrderDlgModalText(Price).c_str(), true, true)
            || !PriceInRange(TextToFloat(OrderDlgModalText(Price)), pInstrument->VisualPrecision()))
            return Fault(Str(722), Price, false, true);
        const std::string plain = PlainNumber(Price);
        Price->setText(OrderDlgModalQ(plain));
        if (Decimals(plain) > pInstrument->VisualPrecision())
            return Fault(Str(722), Price, false, true);
    }
    if (IsBadNumberText(OrderDlgModalText(Volume).c_str(), false, false))
        return Fault(Str(728), Volume, false, true);
    const std::optional<uint32_t> volume = PlainUnsigned(OrderDlgModalText(Volume));
    if (!volume)
        return Fault(Str(728), Volume, false, true);
    Volume->setText(QString::number(*volume));
    if (*volume == 0)
        return Fault(Str(717), Volume);
    // The limits every order keeps, wherever it comes from.
    if (!OrderQuantityValid(int64_t(*volume)))
        return Fault(Str(728), Volume, false, true);
    if (!Hidden->isHidden()) {
        const std::optional<uint32_t> hidden =
            IsBadNumberText(OrderDlgModalText(Hidden).c_str(), false, false) ? std::nullopt : PlainUnsigned(OrderDlgModalText(Hidden));
        if (!hidden)
            return Fault(Str(729), Hidden, false, true);
        Hidden->setText(QString::number(*hidden));
        if (*hidden != 0 && *hidden < *volume)
            return Fault(Str(718), Hidden);
    }
    // The expiry date: none, or all three parts and not before the trading day.
    if (DateShown()) {
        const int empty = int(Year->text().isEmpty()) + int(Month->text().isEmpty()) + int(Day->text().isEmpty());
        if (empty == 1 || empty == 2)
            return Fault(W1251("Введите дату истечения"), Day, true);
        if (empty == 0) {
            const int year = TextToInt(OrderDlgModalText(Year));
            if (year < 100)
                Year->setText(QString::number(year == 99 ? 1999 : 2000 + year));
            if (IsBadDateInput(OrderDlgModalText(Year), OrderDlgModalText(Month), OrderDlgModalText(Day)))
                return false;
            const int32_t packed = TextToInt(OrderDlgModalText(Year)) * 65536 + TextToInt(OrderDlgModalText(Month)) * 256 + TextToInt(OrderDlgModalText(Day));
            if (packed < Session().PackedTradeDate)
                return Fault(Str(720), nullptr);
        }
    }
    if (!TrdAcc->isHidden()) {
        const int index = TrdAcc->currentIndex();
        if (index < 0 || size_t(index) >= TrdAccList.size())
            return Fault(Str(713), TrdAcc);
    }
    return true;
}

bool TOrderDlg::Confirm(bool displayed)
{
    TConfOrdDlg& box = *ConfBox;
    Fields->RecheckPrice();
    const int direction = Direction->ItemIndex();
    box.l_instr->setText(Instrument->text());
    box.l_sell_buy->setText(OrderDlgModalQS(direction == 0 ? 234 : 235));
    // A market order's price is its "0" and its volume what the dialog shows.
    const std::string price = FloatToSpacedStr(TextToFloat(OrderDlgModalText(Price)), pInstrument->VisualPrecision());
    box.l_price->setText(OrderDlgModalQS(464) + OrderDlgModalQ(price));
    box.l_volume->setText(OrderDlgModalQS(233) + QStringLiteral(": ") + VolContr->text());
    const QString typed = Volume->text();
    const QString spaced = OrderDlgModalQ(IntToSpacedStr(TextToInt(OrderDlgModalText(Volume))));
    box.l_quantity->setText(OrderDlgModalQS(465) + spaced);
    box.t_error->setPlainText(OrderDlgModalQ(Warnings->ErrorText()));
    box.OKBtn->setEnabled(Warnings->BoxOkEnabled());
    box.OKBtn->setText(Button1->text());
    box.CancelBtn->setText(Button2->text());
    Volume->setText(spaced);

    // The dialog stays behind the box with what is being confirmed in bold.
    std::vector<QWidget*> shownFields = {Price, Volume, OpeningYield, TrdAcc, TotalVolumeOnly};
    if (OnePriceOnly->isEnabled())
        shownFields.push_back(OnePriceOnly);
    if (ClearRest->isEnabled())
        shownFields.push_back(ClearRest);
    if (!Hours->text().isEmpty())
        shownFields.insert(shownFields.end(), {Hours, Minutes});
    if (!Day->text().isEmpty())
        shownFields.insert(shownFields.end(), {Day, Month, Year});
    int result;
    {
        const TConfirmedFields bold(shownFields);
        if (displayed)
            QDialog::show();
        result = box.Run(FColor);
    }
    if (displayed)
        hide();
    Volume->setText(typed);
    return result != 2;
}

int TOrderDlg::Submit(int result)
{
    if (!TOD_Price->isHidden())
        for (QLineEdit* e : {TOD_Volume, TOM_SPT_Volume})
            e->setText(OrderDlgModalQ(PlainNumber(e)));
    VolContr->setText(OrderDlgModalQ(PlainNumber(VolContr)));
    for (QLineEdit* e : {Tran, TQuantity})
        e->setText(QString::number(TextToInt(OrderDlgModalText(e))));
    if (result == 7)
        VolContr->setText(QStringLiteral("-1"));
    if (ModifyMode) {
        // Nothing changed: nothing to ask the server.
        std::unique_ptr<TItem> changed = pCurOrder->Copy();
        if (!FillOrder(*changed))
            return 2;
        if (pCurOrder->DiffersFrom(*changed))
            TRequest().ProcChgAction(pCurOrder, changed.get(), false, 0, false, false);
        return result;
    }
    // The record lives for this submission only: the request is answered
    // while the please-wait form shows, and a record kept longer would
    // outlive its group at the next logout.
    std::unique_ptr<TItem> order(TItemReg::NewItem(OrdObjType, 0, pInstrument->OrderGroup));
    if (!FillOrder(*order))
        return 2;
    bool done = false;
    if (Options().ORD) {
        try {
            WriteOrderFile(OrderFileRecord(static_cast<TOrder&>(*order), kOrderFileLimit, Session().ServerDate, Session().ServerTime),
                           Folders().OrderFilesFolder);
            done = true;
        } catch (const Exception& e) {
            MsgBox(e.what(), "", MB_OK);
        }
        if (done) {
            const bool rus = TextSettings().LanguageRus == 1;
            UserDialogs().ShowMessageBox(rus ? W1251("Заявка успешно сохранена в файл") : "Order saved",
                                         rus ? W1251("Внимание") : "Attention", MB_OK);
        }
    } else {
        done = TRequest().ProcCrtAction(order.get(), true, false, 0);
    }
    // Recorded only for an order that was really sent or saved.
    if (done)
        WriteLog();
    if (done && avt->isChecked() && !avt->isHidden() && Session().IsTestSystem) {
        const int interval = OrderRepeatInterval();
        Timer1.start(interval > 0 ? interval : 3000);
    }
    pQuot = nullptr;
    return done ? result : 2;
}

void TOrderDlg::WriteLog()
{
    TOrderLogRecord record;
    const bool limit = OrdObjType == TLimOrder::kObjType;
    record.What = limit ? TOrderLogRecord::CrtLim : TOrderLogRecord::CrtTrd;
    record.Direction = Direction->ItemIndex();
    record.Instrument = codepage::ToCp1251(Instrument->text());
    if (limit)
        record.Price = OrderDlgModalText(Price);
    record.Quantity = OrderDlgModalText(Volume);
    record.Account = codepage::ToCp1251(TrdAcc->currentText());
    OrderSources().WriteLog(record);
}

void TOrderDlg::StopAutomatic()
{
    Timer1.stop();
    avt->setChecked(false);
}

void TOrderDlg::Timer1Timer()
{
    // Orders placed by the clock only where the server says it is a test
    // system, and only on the account the user chose.
    const auto& listed = AllInstruments();
    const bool instrumentLives = std::find(listed.begin(), listed.end(), pInstrument) != listed.end();
    if (!Session().IsTestSystem || !avt->isChecked() || avt->isHidden() || !instrumentLives) {
        StopAutomatic();
        return;
    }
    for (int i = 0; i < kAutomaticTicks && avt->isChecked(); ++i)
        if (ShowModal(0, false, false, false) != 1)
            break;
}
