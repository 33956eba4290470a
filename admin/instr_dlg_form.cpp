// The form of the instrument parameter dialog: its pages and controls, each
// named as the rules name it, and the bindings of the records' fields to the
// widgets by those names.
#include "admin/instr_dlg.h"
#include "admin/instr_dlg_fields.h"
#include "ui/common/qt_controls.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "platform/codepage.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

using namespace instr_dlg;

namespace {

// For the captions written in this file, which are taken as UTF-8. Page captions from PageCaption
// are in code page 1251 and go through codepage::FromCp1251 instead; mixing the two up would
// garble the Cyrillic text.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// Two columns of captioned rows on a page (or inside a panel).
class TColumns {
public:
    // Installs the layout on the page, and a Qt widget holds only one layout, so make one TColumns
    // per page. The object itself may go out of scope when the page is filled: it keeps bare
    // pointers, while the widgets and layouts belong to the page.
    explicit TColumns(QWidget* page) : FPage(page)
    {
        auto* line = new QHBoxLayout(page);
        line->setContentsMargins(6, 6, 6, 6);
        // The loop variable is a reference to the pointer, so the assignment fills FForms itself;
        // Row and Span index that array with column 0 or 1.
        for (auto*& form : FForms) {
            form = new QFormLayout;
            // Keeps each field at its own size instead of stretching it over the column, so the
            // widths given to the edits hold.
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            form->setVerticalSpacing(3);
            // The equal stretch factor of 1 shares spare width evenly between the two columns.
            line->addLayout(form, 1);
        }
    }
    QWidget* Page() const { return FPage; }

    // Makes the edit as a child of the page but puts it in no layout; the caller passes it on to
    // Row, or hides it. The object name is the key by which Control and BindingOf find the widget,
    // so it must be spelled as in ShownFields.
    QLineEdit* Edit(const char* name, int width = 90)
    {
        auto* e = new QLineEdit(FPage);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    }
    QCheckBox* Box(const char* name, const char* caption)
    {
        auto* b = new QCheckBox(T(caption), FPage);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
    // Adds the choices in the order of the list, so reordering the captions in a call changes
    // which position each choice has.
    TRadioGroup* Radio(const char* name, const char* caption, std::initializer_list<const char*> items)
    {
        auto* r = new TRadioGroup(FPage);
        r->setObjectName(QString::fromLatin1(name));
        r->setTitle(T(caption));
        for (const char* item : items)
            r->AddItem(T(item));
        return r;
    }
    // A captioned row: the label named labelName (none: "L_" and the first
    // widget's name).
    void Row(int column, const char* caption, const std::vector<QWidget*>& widgets, const char* labelName = nullptr)
    {
        auto* label = new QLabel(T(caption), FPage);
        // Without a labelName the label is named after the first widget: the row of PriceStep gets
        // "L_PriceStep". This reads front(), so the widget list must not be empty.
        label->setObjectName(labelName ? QString::fromLatin1(labelName) : "L_" + widgets.front()->objectName());
        if (widgets.size() == 1) {
            FForms[column]->addRow(label, widgets.front());
            return;
        }
        // Several widgets share the field side of one row through a layout of their own. The
        // stretch after them takes up the spare width and keeps them together at the left.
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        FForms[column]->addRow(label, line);
    }
    // A row without a caption: check boxes, radio groups, panels.
    void Span(int column, QWidget* widget) { FForms[column]->addRow(widget); }

    // Day, month and year edits.
    std::vector<QWidget*> Date(const char* day, const char* month, const char* year)
    {
        // A braced list is evaluated from left to right, so the edits are created as day, month,
        // year, which is also their default tab order and the order of names in the date rows of
        // ShownFields.
        return {Edit(day, 26), Edit(month, 26), Edit(year, 42)};
    }

private:
    QWidget* FPage;
    QFormLayout* FForms[2] = {};
};

} // namespace

// Creates the controls of all four record levels at once; nothing here depends on a record. It
// must run before BindingOf, which finds widgets by name and keeps its result for each object
// type: a binding made against an unbuilt form would stay empty.
void TInstrDlg::BuildForm()
{
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName("PageControl1");
    auto* panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(PageControl1);
    // The pages are made in TPage order, so right after this loop the tab index equals the enum
    // value and FPages can be indexed by it. addTab takes ownership of a page made without a
    // parent and brings it into the dialog's tree, where findChild can reach it.
    for (int i = 0; i < PageCount; ++i) {
        FPages[i] = new QWidget;
        FPages[i]->setObjectName(QString::fromLatin1(PageName(TPage(i))));
        PageControl1->addTab(FPages[i], codepage::FromCp1251(PageCaption(TPage(i))));
    }

    {
        TColumns p(FPages[Basic]);
        p.Row(0, "Наименование:", {p.Edit("Name", 150)}, "L_Name");
        p.Row(0, "Полное наименование (рус.):", {p.Edit("FullNameRus", 260)}, "L_FullNameRus");
        p.Row(0, "Полное наименование (англ.):", {p.Edit("FullNameEng", 260)}, "L_FullNameEng");
        // Market, Sector and Group have no row in ShownFields, so BindingOf never binds them, and
        // the end of this method makes them read-only.
        p.Row(0, "Рынок:", {p.Edit("Market", 150)}, "L_Market");
        p.Row(0, "Сектор:", {p.Edit("Sector", 150)}, "L_Sector");
        p.Row(0, "Группа:", {p.Edit("Group", 150)}, "L_Group");
        p.Row(0, "Внешний код:", {p.Edit("ExtCode", 150)}, "L_ExtCode");
        p.Row(0, "Код SWIFT:", {p.Edit("SwiftCode")}, "L_SwiftCode");
        p.Row(0, "Код рынка:", {p.Edit("MarketCode", 30)}, "Label53");
        p.Row(0, "Код счета:", {p.Edit("AcntCode", 30)}, "AcntCodelabel");
        p.Row(0, "Код счета сектора:", {p.Edit("AccCode", 30)}, "L_AccCode");
        p.Row(0, "Мин. маркет-мейкеров:", {p.Edit("MinMM")}, "Label27");
        p.Span(1, p.Box("Stock", "Фондовый"));
        p.Span(1, p.Box("Kred", "Автоматическое репо"));
        p.Span(1, p.Box("FuturesChk", "Фьючерсный"));
        p.Span(1, p.Box("Veksel", "Сектор векселей"));
        // One check box for two records: it shows TSector::Blocked for a sector and the first
        // control of the Flags option for an instrument.
        p.Span(1, p.Box("Blocked", "Заблокирован"));
        p.Span(1, p.Box("ShowDiscl", "Показывать предупреждение (IPO)"));
        p.Row(1, "Наименование (IPO):", {p.Edit("IPOName", 150)}, "Label69");
        p.Row(1, "Торговый счет (IPO):", {p.Edit("IPOTrdAcc")}, "Label70");
        p.Row(1, "Торговый счет фирмы (IPO):", {p.Edit("IPOTrdAccF")}, "Label71");
        // This group is a single control of the instrument's Flags option, the second of its
        // eight, although it offers four choices.
        p.Span(1, p.Radio("OrderDeny", "Запрет заявок",
                          {"Все разрешены", "Запрещены на продажу", "Запрещены на покупку", "Все запрещены"}));
        p.Span(1, p.Box("Quotout", "Экспорт котировок"));
        p.Span(1, p.Box("Robot", "Робот"));
    }
    {
        TColumns p(FPages[Additional]);
        // Two edits share one caption because the value lives in different places: MarketGroup
        // shows a group's FMarketGroup, MarketGroupI the trade parameter of a sector or an
        // instrument.
        p.Row(0, "Группа для расчета рыночной цены", {p.Edit("MarketGroup"), p.Edit("MarketGroupI")}, "MarketLabel");
        p.Span(0, p.Box("ChkObj", "Проверка объекта авторепо для покупателя репо"));
        p.Span(0, p.Box("IndexLess1", "Индексация не может быть < 1"));
        p.Span(0, p.Box("Category1", "Приостановка торгов"));
        p.Row(0, "Лимит для авт. приостановления торгов (%)", {p.Edit("StopCat1")}, "Label58");
        p.Span(0, p.Box("Clearing", "Дата закрытия"));
        p.Span(0, p.Box("Opening", "Дата открытия"));
        p.Span(0, p.Box("StopStock", "Приостановка торгов и выдача предупреждения"));
        p.Row(0, "Порог приостановки, %:", {p.Edit("StopStockPers")}, "Label59");
        p.Row(0, "Длительность аукциона, %:", {p.Edit("AuctPers")}, "L_AuctPers");
        p.Row(0, "Тайм-аут:", {p.Edit("TimeOut")}, "L_TimeOut");
        p.Span(0, p.Box("DelaySettl", "Режим отложенных расчетов"));
        p.Span(0, p.Box("VolContrExists", "Сумма в установленной валюте"));
        p.Span(0, p.Box("SpecTChk", "Спец. Торги"));
        p.Span(0, p.Box("SwopChk", "Своп"));
        // The sector's own field. The instrument's similar edit, tplusn, is separate because it
        // belongs to the Flags option and not to a field of its own.
        p.Row(0, "T +", {p.Edit("tplus_sec", 40)}, "ltplus_sec");
        p.Span(0, p.Box("Depoex", "Отправлять файлы вручную"));
        p.Span(1, p.Radio("ClearingWay", "Способ расчетов",
                          {"Расчеты немедленно", "Расчеты после торгов"}));
        p.Span(1, p.Radio("SecurityChar", "Ценные бумаги",
                          {"Государственные ЦБ", "Негосударственные ЦБ"}));
        p.Span(1, p.Box("Dohod", "Есть доходность"));
        p.Row(1, "Дней до погашения:", {p.Edit("DaysClose", 40)}, "L_DaysClose");
        p.Row(1, "Дней до выплаты:", {p.Edit("DaysCupon", 40)}, "L_DaysCupon");
        p.Row(1, "Срок авторепо, дней:", {p.Edit("KredDays", 40)}, "L_KredDays");
        // The three dates need distinct names for their parts: Day, Month and Year bind to
        // CloseDate, the Pr names to CirculationEnd, and those ending in 1 to OpenDate.
        p.Row(1, "Дата погашения:", p.Date("Day", "Month", "Year"), "Label1");
        p.Row(1, "Дата прекращения обращения", p.Date("PrDay", "PrMonth", "PrYear"), "Label37");
        p.Row(1, "Дата начала торгов:", p.Date("Day1", "Month1", "Year1"), "Label2");
        p.Row(1, "Текущая сессия:", {p.Edit("NumSes", 40)}, "Label32");
        p.Row(1, "Дата сессии:", p.Date("DaySes", "MonthSes", "YearSes"), "Label33");
        p.Row(1, "Расчеты T + n", {p.Edit("tplusn", 40)}, "L_tplusn");
    }
    {
        TColumns p(FPages[Rate]);
        p.Row(0, "Цена открытия:", {p.Edit("OpeningPrice")}, "L_OpeningPrice");
        p.Row(0, "Рыночная цена:", {p.Edit("MarketPrice")}, "Label39");
        p.Row(0, "Средневзвешенная цена:", {p.Edit("AverPrice")}, "Label40");
        p.Row(0, "Номинал", {p.Edit("Nominal")}, "Label34");
        // Rows without a label name, from here on, get the default one, here "L_PriceStep". Code
        // that looks such a label up depends on the name of the row's first widget.
        p.Row(0, "Шаг цены:", {p.Edit("PriceStep")});
        p.Row(0, "Знаков после запятой:", {p.Edit("VisualPrecision", 40)});
        p.Row(0, "Коэффициент масштабирования цены:", {p.Edit("PriceZoom")});
        p.Row(0, "Процент:", {p.Edit("Percent")});
        p.Row(0, "Цена франкфурта:", {p.Edit("frankprice")});
        p.Row(0, "Откл. от расчетной цены, %:", {p.Edit("CalcPriceDispPerc")});
        p.Row(0, "Откл. от цены посл. сделки, %:", {p.Edit("LastDealPriceDispPerc")});
        p.Span(1, p.Radio("PriceCalcWay", "Цена открытия",
                          {"Вручную", "Цена закрытия", "Средневзвешенная", "Цена последней сделки"}));
        p.Span(1, p.Radio("PriceCalcWay0", "Утренняя сессия", {"Не учитывать", "Учитывать"}));
    }
    {
        TColumns p(FPages[Positions]);
        // These are trade parameters, so the same edits serve sectors and instruments through the
        // readers that Param makes.
        p.Row(0, "Стандартное количество базового актива:", {p.Edit("Atom")});
        p.Row(0, "Кратное количество базовых активов - лот:", {p.Edit("Lot")});
        p.Row(0, "Мин. количество:", {p.Edit("Min")});
        p.Row(0, "Ставка деп. маржи по спред. позиции:", {p.Edit("SpreadAll")});
        p.Row(0, "Ставка деп. маржи по изол. позиции:", {p.Edit("SpreadOne")});
        p.Span(1, p.Box("ExternPDP", "Внешний ПДП"));
        p.Span(1, p.Box("ExternPPI", "Внешний ППИ"));
        p.Span(1, p.Box("OmniBus", "Омнибус"));
    }
    {
        TColumns p(FPages[Orders]);
        p.Row(0, "Мин. ожидание:", {p.Edit("Nmin", 60)}, "Label38");
        p.Row(0, "Доп. ожидание:", {p.Edit("NminPlus", 60)}, "Label42");
        p.Row(0, "Макс. ожидание:", {p.Edit("Nmax", 60)}, "Label54");
        p.Row(0, "Ожидание заявок:", {p.Edit("OrdWait", 60)}, "Label55");
        // Both edits show one field, AuctionEnd, as the two controls of its option, hours first.
        p.Row(0, "- принудит. завершение", {p.Edit("Hours", 26), p.Edit("Minutes", 26)}, "L_Hours");
        p.Span(0, p.Box("Frank", "Режим ожидания"));
        p.Span(0, p.Box("NewFrank", "Случайное закрытие франкфурта"));
        // Captioned in the interface's language by the set-up.
        p.Row(0, "", {p.Edit("RandomFrank", 60)}, "Label56");
        p.Row(0, "Интервал случайного закрытия", {p.Edit("RandomFrank", 60)}, "Label56");
        p.Row(0, "Франкфурт, %:", {p.Edit("FrankPers", 60)});
        p.Span(0, p.Box("Tplus", "В прямых заявках разрешены T+n"));
        p.Span(0, p.Box("BLimOrderEnabled", "Двойная заявка"));
        p.Span(0, p.Box("newrules", ""));
        p.Row(0, "Ограничение репо:", {p.Edit("RepoRestrict", 60)}, "Label57");
        // Razm, Obrat and VolDoh are the last three controls of the instrument's Flags option,
        // whose other controls lie on the Basic, Additional and Currencies pages. This works
        // because BindingOf searches the whole dialog by name, so a control can move to another
        // page without touching the binding.
        p.Span(0, p.Box("Razm", "Количество равно объему (размещение)"));
        p.Span(0, p.Box("Obrat", "Обратное ранжирование"));
        p.Span(0, p.Box("VolDoh", "Объем выч. из доходности"));
        p.Span(1, p.Box("LimOrderEnabled", "Лимитированные"));
        p.Span(1, p.Box("TrdOrderEnabled", "Рыночные"));
        p.Span(1, p.Box("DirOrderEnabled", "Прямые"));
        p.Span(1, p.Box("DirOrderConfirm", "Прямые сделки подтверждает маклер"));
        p.Span(1, p.Box("DirQuotEnabled", "Прямые котировки"));
        p.Span(1, p.Box("RepoOrderEnabled", "Репо"));
        // The switch and the volume below it are two separate trade parameters with their own rows
        // in ShownFields, so each is bound by itself.
        p.Span(1, p.Box("MaxOrderVolumeEnabled", "Макс. объем заявки"));
        p.Row(1, "Макс. объем:", {p.Edit("MaxOrderVolume")});
        p.Span(1, p.Box("HiddenQtyEnabled", "Скрытое количество разрешено"));
        p.Span(1, p.Box("WaitForBuyConfirm", "Приобретенное кол-во недоступно до расчетов по сделке"));
        p.Span(1, p.Box("SaveOrderForNextTrade", "Заявки сохраняются до указанной в них даты"));
        p.Span(1, p.Box("SelfDealEnabled", "Разрешены сделки с одним счетом"));
    }
    {
        TColumns p(FPages[Limits]);
        p.Row(0, "Лимит покупки:", {p.Edit("BuyLim")});
        p.Row(0, "Лимит продажи:", {p.Edit("SellLim")});
        p.Row(0, "Лимит откр. позиции, %:", {p.Edit("OpenPosLimitPerc", 40)});
        p.Row(0, "Макс. позиция без лимита:", {p.Edit("NoLimOpenPosMax")});
        p.Span(1, p.Box("CashLimitCheck", "Проверка позиций по деньгам"));
        p.Span(1, p.Box("InstrLimitCheck", "Проверка позиций по инстр."));
    }
    {
        TColumns p(FPages[Comission]);
        p.Row(0, "Фиксированный:", {p.Edit("CmsnFixed")});
        p.Row(0, "Брокерский, %:", {p.Edit("CmsnBrPerc")});
        p.Row(0, "Неторговый, %:", {p.Edit("CmsnNtPerc")});
        p.Row(1, "Доп. фиксированный:", {p.Edit("CmsnAddFixed")});
        p.Row(1, "Доп. брокерский, %:", {p.Edit("CmsnAddBrPerc")});
        p.Row(1, "Доп. неторговый, %:", {p.Edit("CmsnAddNtPerc")});
    }
    {
        QWidget* page = FPages[Currencies];
        TColumns p(page);
        // TColumns has no helper for combo boxes, so they are made by hand and must be given their
        // object names here. The members give direct access to them as well.
        ContrCurr = new QComboBox(page);
        ContrCurr->setObjectName("ContrCurr");
        CrossCurr = new QComboBox(page);
        CrossCurr->setObjectName("CrossCurr");
        for (QComboBox* list : {ContrCurr, CrossCurr})
            list->setMinimumWidth(150);
        p.Row(0, "Валюта, в которой ведутся торги", {ContrCurr});
        p.Row(0, "Валюта, в которой производятся расчеты", {CrossCurr});
        p.Span(0, p.Radio("CrossGroup", "Способ пересчета",
                          {"Без пересчета", "По установленному курсу", "По курсу биржи"}));
        p.Row(0, "Курс пересчета", {p.Edit("Kurs")}, "Label13");
        p.Span(0, p.Radio("CuponYear", "Метод",
                          {"Факт/365", "30E/360", "Факт/360", "Факт/364", "Факт/365 полугод.", "Факт/Факт"}));
        p.Span(0, p.Box("CuponBox", "Купонная бумага"));
        p.Span(0, p.Box("DatesBase", "База дат"));
        auto* button = new QToolButton(page);
        button->setObjectName("SpeedButton1");
        button->setText("...");
        // The button is a child of the page like the edit, and Row places both behind the one
        // caption. Its object name is the only handle left to it, since no member keeps the
        // pointer.
        p.Row(0, "Даты выплат:", {p.Edit("Dates", 200), button}, "L_Dates");
        // Dates1 is the edit that is bound to the bond's Dates1 field, while Dates is the one the
        // user sees. It is in no layout and would otherwise appear at the page's top left corner;
        // hidden, it can still be found by name and bound.
        p.Edit("Dates1")->hide();

        // The coupon fields are children of this frame and not of the page directly, so hiding or
        // disabling the frame acts on all of them together.
        auto* panel = new QFrame(page);
        panel->setObjectName("Panel3");
        panel->setFrameShape(QFrame::StyledPanel);
        auto* form = new QFormLayout(panel);
        form->setVerticalSpacing(3);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        // The counterpart of TColumns::Edit for widgets whose parent is the panel. The panel
        // pointer is captured by value.
        auto edit = [panel](const char* name, int width = 90) {
            auto* e = new QLineEdit(panel);
            e->setObjectName(QString::fromLatin1(name));
            e->setFixedWidth(width);
            return e;
        };
        // Captures by reference, as it uses both the form and the edit lambda; it must therefore
        // not outlive this block.
        auto date = [&](const char* caption, const char* d, const char* m, const char* y) {
            auto* line = new QHBoxLayout;
            line->setSpacing(2);
            line->addWidget(edit(d, 26));
            line->addWidget(edit(m, 26));
            line->addWidget(edit(y, 42));
            line->addStretch();
            form->addRow(T(caption), line);
        };
        form->addRow(T("Купонная годовая ставка, %"), edit("CuponTax"));
        date("Дата посл. выплаты", "DayP", "MonthP", "YearP");
        date("Дата след. выплаты", "DayN", "MonthN", "YearN");
        date("Дата с которой не нач. НИ", "DayX", "MonthX", "YearX");
        form->addRow(T("Накопл. интерес (НИ)"), edit("AccInt"));
        form->addRow(T("Количество выплат в году"), edit("PayCnt", 70));
        form->addRow(T("Дней с посл. выпл.:"), edit("Pdays", 40));
        form->addRow(T("Дней в интервале:"), edit("Adays", 40));
        form->addRow(T("Курс на дату начала обращения"), edit("koeff0"));
        // A row added with a plain string gets a label without an object name. This label is made
        // by hand so that it can be found as "Label44".
        auto* nominal = new QLabel(T("Индексированная номинальная стоимость"), panel);
        nominal->setObjectName("Label44");
        form->addRow(nominal, edit("IndNom"));
        // The finished panel goes in as a single row of the right column, next to the currency
        // settings in the left one.
        p.Span(1, panel);
    }
    {
        TColumns p(FPages[Swift]);
        // KorrSwiftCnt and KorrSwiftPrc belong to the instrument's settlement block, while
        // SwiftDiv is a trade parameter and so also exists for a sector.
        p.Row(0, "Коррекция количества:", {p.Edit("KorrSwiftCnt")});
        p.Row(0, "Коррекция цены:", {p.Edit("KorrSwiftPrc")});
        p.Row(0, "Делитель кол-ва в SWIFT-сообщении:", {p.Edit("SwiftDiv")});
    }
    {
        TColumns p(FPages[Futures]);
        p.Row(0, "Расчетная цена", {p.Edit("SettlePrice")});
        // The first edit of the pair is bound to the instrument's field; the one whose name starts
        // with c has no row in ShownFields and is read-only. The two rows below follow the same
        // pattern.
        p.Row(0, "Ставка начальной маржи", {p.Edit("FirstMargin"), p.Edit("cFirstMargin")});
        p.Row(0, "Верхняя граница", {p.Edit("LimUp"), p.Edit("cLimUp")});
        p.Row(0, "Нижняя граница", {p.Edit("LimDown"), p.Edit("cLimDown")});
        p.Row(1, "Возраст фьючерса:", {p.Edit("FutAge", 40)});
        p.Row(1, "Спред:", {p.Edit("Spred1")});
        p.Row(1, "Инструмент спреда:", {p.Edit("Spread1Instr", 150)});
    }
    // Has to come after all pages are filled: Control gives null for a name it cannot find as a
    // QLineEdit, and the result is used unchecked, so renaming one of these edits means changing
    // this list too. Read-only stops typing, but the program can still set the text, as a bound
    // edit like Kurs needs.
    for (const char* shown : {"Kurs", "AccInt", "Pdays", "Adays", "IndNom", "cFirstMargin", "cLimUp", "cLimDown",
                              "Market", "Sector", "Group"})
        Control<QLineEdit>(shown)->setReadOnly(true);
}

// Returns the binding for the record's object type, building it from ShownFields the first time.
// The record serves only as a sample for finding the options. The returned reference stays valid
// when other types are added, because std::map does not move its elements.
const TOptionBinding& TInstrDlg::BindingOf(const TItem& record)
{
    // One lookup both finds an existing binding and inserts an empty one; made tells which
    // happened. The cast is there only to call ObjType through a const reference.
    auto [at, made] = FBindings.try_emplace(const_cast<TItem&>(record).ObjType());
    if (!made)
        return at->second;
    for (const TShownField& shown : ShownFields()) {
        // The reader turns the row into an address inside this very record, and the option is
        // found by that address. Rows of other classes fall out here: for a market, the readers
        // made by Param give null.
        const TOption* option = TOptionBinding::OptionOver(record, shown.Field(record));
        // A row is used only if the option has as many controls as the row has names; a three-part
        // date against an option with one control is skipped whole, not bound in part.
        if (!option || size_t(option->Controls()) != shown.Widgets.size())
            continue;
        std::vector<QWidget*> widgets;
        bool any = false;
        for (const char* name : shown.Widgets) {
            // A missing widget is stored as null and not dropped, so the later ones keep their
            // control numbers: with the second of three missing, the third still stands at index
            // 2. Searching for QWidget lets edits, check boxes and radio groups all match.
            widgets.push_back(name ? findChild<QWidget*>(QString::fromLatin1(name)) : nullptr);
            any = any || widgets.back();
        }
        // A row with no widget at all is left unbound. Bind gets the reader and not the address
        // found above, since that address belongs to the sample record and the binding is reused
        // for other records of the type.
        if (any)
            at->second.Bind(shown.Field, std::move(widgets));
    }
    return at->second;
}
