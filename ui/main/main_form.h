#pragma once
#include "core/values/date_time.h"
#include "core/model/group_host.h"
#include "exchange/library_full.h"
#include "settings/config.h"
#include "session/connection.h"
#include "session/form_timer.h"
#include "session/letter_host.h"
#include "session/session_controller.h"
#include "settings/vars.h"
#include "windows/child_host.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class ZEQ_Exception;

class QAction;
class QActionGroup;
class QMdiArea;
class QPainter;
class QToolButton;
class TConnDlg;
class TItem;
class TItemGroup;
class TLoadingDlg;
class TGenerateKeys;
class TMDIChild;
class TPasswordDlg;
class TMainBoard;
class TCurUserSource;
class TDealSound;
class TMainTradingHost;
class TMainSessionView;
class TDllPoll;
class TInstrumentHighlights;
class TMainMenus;
class TSoundPlayer;
class TStatusBar;

// The sound settings box, shown modally from the options menu.
class TSoundOptionsBox {
public:
    virtual int ShowModal() = 0;
protected:
    ~TSoundOptionsBox() = default;
};
class TTradingCommands;
class TExchangeCommands;

// The workstation's main window: an MDI frame with the menus, the windows,
// the status bar and the user's commands.  The session controller it makes
// runs the session; the window shows what the controller tells its view
// (TMainSessionView) and passes the user's commands to it.
class TMainForm : public QMainWindow, public TGroupHost, public TConfigHost,
                  public TChildHost, public TLibraryNoticeHost {
    Q_OBJECT
public:
    // The settings store is the program's (it outlives the window); the
    // timers run on the clock given (tests move a manual one).
    explicit TMainForm(TConfig& config, TFormClock& clock = SystemClock());
    ~TMainForm() override;

    // The user's logout (the session controller's).
    void Logout() { SessionCtl->Logout(); }
    // The login dialog: true with the name and password given.
    bool getLoginInfo(std::string& user, std::string& password);
    bool IsConnected() const { return SessionCtl->IsConnected(); }
    bool BattleServer() const;
    // A box with the Russian or English text by the language, followed by the
    // exception's own text when append is set.
    void ShowExceptionBox(const std::exception* e, const std::string& russian,
                          const std::string& english, bool append);

    void MIConnectClick();
    void MIDisconnectClick();
    void MIConnOptClick();
    void MIRefreshClick();
    void MIExitClick();
    void MISSLIKEYClick();
    void MISSLDisketteClick();
    // Keys and passwords (main_form_keys.cpp).
    void MIGenOwnKeysClick();
    void MIGenKeysFNCClick();
    // Keys for a user the user dialog has just created.
    void GenerateKeysForUser(const std::string& nick);
    void MIChangepasswordClick();
    // Sends the certificate request file (sub-operation 6); the key
    // password waits for the password change that follows own keys.
    void GetCertificate(const std::string& requestPath, const std::string& password);
    // The user of sNewKeysOwnerNick must exist; else raises.
    void SetPwdDlgUser();
    void SetPendingKeysPassword();
    // The clock's step for an initial password: the dialog asks for a new
    // one on each tick until a change has been sent.
    void ChangeInitialPassword();
    void AfterChangeKeys();
    void AfterFirstPasswordChange();

    // ---- timers and status bar ----------------------------------------------
    void SetInterval(int seconds);
    void SetTime(int32_t packedDate, int32_t packedTime);
    // The clock's work; secondPassed is false when it runs at once outside
    // the connection's second (an instrument connected, a bulk reload),
    // which leaves the traffic of the second alone.
    void ClockTimerEvent(bool secondPassed = true);
    void ConnTimerTimer();
    void TranTimerTimer();
    void Timer1Timer();
    void Timer2Timer();
    void PutControlBlock();  // server time, date and load state to the library
    void StatusBarDrawPanel(QPainter& painter, int panel, const QRect& rect);
    // The new-transit notice in the status bar: blinking green for 30 s.
    void NewTransitNotice();
    // A bulk load is coming: the next clock tick shows the loading dialog.
    void AskLoadDialog() { LoadDialogRequest = true; }
    // A table of the trading API library is full: the state panel says so
    // after the load text for the rest of the run.
    void LibraryTableFull(const std::string& text) override;

    // ---- window management --------------------------------------------------
    void UpdateMenuItems();
    // What the records ask for: at once, or once at the end of the letter
    // being read, whose records may ask it thousands of times.
    void UpdateMenuItemsSoon();
    void SetCaption();
    void SetText();
    void CloseAllWindows();
    // The grid window of the type and group, brought to the front or built;
    // reopen destroys the open one first (above 1: the firm of a filtered
    // obligations list).  None while the session may not show windows.
    TMDIChild* ShowChild(int wndType, TItemGroup* group, uint32_t rowFilter, uint32_t reopen);
    void OpenWindow(TItemGroup* group, bool onlyIfSaved);
    TMDIChild* Child(int n) const;
    TMDIChild* Child(int wndType, uint32_t gid) const;
    TMDIChild* ActiveChild() const;
    TItem* ActiveItem() const;
    TItem* GetChildFirm() const;
    std::vector<TMDIChild*> GridChildren() const;
    // Raises the open windows in the order the settings keep, the last on top.
    void RestoreStacking();
    void CloseGrpWindows();
    void UpdateWndGroups(int wndType);
    void SetCurInstr(TItem* instrument) override;
    TItem* CurInstr() const { return FCurInstr; }
    // The help context of the active state: 20 not connected, 30 not logged
    // on, 110 no grid window, else the window type's.
    int HelpContext() const;
    // The view menu's windows, by window type; 33 is the favourites.
    void ShowTypeClick(int wndType);
    void MIFavouriteInstrsClick();
    void MIWCascadeClick();
    void MIWTileClick();
    void MIWArrMinClick();
    void MIWMinAllClick();
    void MIWCloseClick();
    void MIWCloseAllClick();
    void MIContextHelpClick();
    void MIHelpContentsClick();
    void MICompanyInfoClick();
    // The screen lock over the workstation until the logon password is typed.
    void N2Click();
    void MIHelpAboutClick();

    // ---- exit -----------------------------------------------------------------
    // True when the program may end (the settings saved, the connection
    // closed and the key folders wiped).
    bool exitAfterPDFExistCheck();
    void SaveOptionsClick();

    // ---- options, sounds and settings files ---------------------------------
    void MIOLangRusClick();
    void MIOLangEngClick();
    void MIOShowMsgsClick();
    void MIOSaveOnExitClick();
    void MIShowBestClick();
    void ConfirmOrdClick();
    void TransitMsgClick();
    void DepozitClick();
    void MIColorGridClick();
    void MI_MOClick();
    void MI_ORDClick();
    void MISocketLogClick();
    void MIDealSoundClick();
    void MIOExportClick();
    void MIOImportClick();
    // The check marks of the option items from their variables.
    void UpdateOptionItems();
    void PlayDealSound(const std::string& fileName, bool forced);
    // Replaces the sound player (tests hand in their own).
    void SetSoundPlayer(std::unique_ptr<TSoundPlayer> player);
    // The sound settings box; none until it is built, and the menu item
    // stays disabled meanwhile.
    void SetSoundOptionsBox(TSoundOptionsBox* box);

    // ---- what the grid windows and instruments keep in the settings ----------
    // Each does nothing (false, "0") unless a user is logged on.
    void SaveFavouriteInstr(int32_t id, bool on);
    bool IsFavouriteInstr(int32_t id);
    bool InstrSelected(int32_t id);
    void LoadTabs(std::vector<std::string>& tabs) override;
    void SaveTab(const std::string& name, int position) override;
    void RenameTab(const std::string& oldName, const std::string& newName) override;
    void RemoveTab(const std::string& name) override;
    void CleanTabPos() override;
    void SaveIDInstrInTab(const std::string& tab, int32_t id) override;
    void RemoveIDInstrInTab(int32_t id);
    std::string IsTabInstr(int32_t id) override;

    // ---- what the session's events call (TMainSessionView) -----------------
    std::string Password() const { return SessionCtl->Password(); }
    // The SSL login (main_form_ssl.cpp): once the user's certificate is
    // stored, the key files go into the session's key folder and the
    // session controller switches to SSL.
    void CreateSSLSession();
    void CreateGenerateKeysForm(const std::string& nick);
    void CloseGenerateKeysForm();
    void PlaceTokenKeys(const std::string& keyName, const std::string& caName);
    void PlaceDisketteKeys(const std::string& keyName, const std::string& caName);
    std::string SslVersionText();
    bool CurInstrDispPerc(double& calcPrice, double& lastDealPrice);
    void ShowUpdateOpt();

    // ---- what the groups ask --------------------------------------------------
    void RecordRemoving(TItem& item) override;
    void ListChanged(uint8_t wndType) override;
    void ObligationsFiltered(uint32_t firmId) override;
    void TypeRecordsReplaced(uint8_t wndType) override;
    // A group made by a record's arrival gets its window back when the
    // user's saved desktop lists it.
    void ChildGroupMade(TItemGroup* group) override;

    // ---- what the grid windows ask ---------------------------------------------
    TIniFile* IniFile() override { return Config->IniFile(); }
    bool LoadingShown() override;
    bool IsActiveChild(const TMDIChild* child) override { return child && child == ActiveChild(); }
    void LoadChild(TMDIChild* child) override;
    void SaveChild(TMDIChild* child) override;
    void RequestInstrumentLoad() override;
    bool GradationOff() override;
    // The windows marked while the loading dialog showed are filled again.
    void ReloadPendingChildren();

    // ---- what the settings store asks -------------------------------------------
    int CurUserType() const override;
    std::string CurUserNick() const override;
    bool IsLoggedOn() const override;
    std::vector<TConfigChild*> Children() const override;
    void WindowWanted(int wndType) override;
    bool GroupWindowWanted(int wndType, const std::string& groupKey) override;
    void TransitUserSettingsLoaded() override;
    QSize DesktopSize() const override;
    bool HasInstrumentList() const override;
    std::vector<TConfigInstr> Instruments() const override;

    // ---- fields ---------------------------------------------------------------
    TMainSettings Settings;  // Host, Port, User, InfoPath, AutoReconnect, ...
    // The session: its connection, login, logon, reconnection and clock.
    std::unique_ptr<TSessionController> SessionCtl;
    // The trading commands of the actions menu and the tool bar.
    std::unique_ptr<TMainTradingHost> TradingHost;
    std::unique_ptr<TMainSessionView> SessionView;
    // The trading API library's poll while the library is bound, and the
    // instruments' highlights: the session controller runs them.
    std::unique_ptr<TDllPoll> DllPoll;
    std::unique_ptr<TInstrumentHighlights> Highlights;
    std::unique_ptr<TTradingCommands> Trading;
    // The logged-on user's record as the session and the user list give it.
    const TCurUserSource& UserSource() const { return *FUserSource; }
    std::unique_ptr<TExchangeCommands> Exchange;
    // The menus and the tool bar (main_menus.cpp).
    TMainMenus* Menus = nullptr;
    void TradingKey(char key) override;
    void ShowGroupWindow(int wndType, TItemGroup* group) override { ShowChild(wndType, group, 0, 0); }
    TConfig* Config;
    bool OffInstrum = false;
    bool SocketLogOn = false;
    QColor BlinkColour;
    std::string ConnText, LoadText, LibraryText;
    // What the owner-drawn state panels showed when last drawn.
    std::string StateDrawn;
    bool LoadDialogRequest = false;
    QPointer<TLoadingDlg> LoadDialogWnd;
    std::string LoadingText;
    bool CalendarWarned = false;
    bool InitialPasswordPrompt = true; // until the run's initial password is changed

    TFormClock& Clock;
    TFormTimer ConnTimer, Timer1, TranTimer, Timer2;

    QMdiArea* MdiArea;
    TStatusBar* StatusBar;
    QPixmap ImageList1[2];  // 0 secure, 1 not secure
    QAction* MIConnect;
    QAction* MIDisconnect;
    QAction* MIConnOpt;
    QAction* MIRefresh;
    QAction* MIExit;
    QToolButton* SBtnAf;
    QMenu* MIConnection;
    QMenu* MIView;
    QMenu* MIOptions;
    QActionGroup* MIOLang;
    QMenu *MIOLangSelect, *MIOUserSetup;
    QAction *MIOLangRus, *MIOLangEng, *MIOShowMsgs, *MIOSaveOnExit, *MIShowBest, *ConfirmOrd,
        *TransitMsg, *Depozit, *MIColorGrid, *MI_MO, *MI_ORD, *MISocketLog, *MIDealSound,
        *MIOExport, *MIOImport;
    QMenu* MIWindow;
    QMenu* MIHelp;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend class TMainSessionView;
    TConnection& conn() const { return SessionCtl->Connection(); }
    std::unique_ptr<TSessionObserving> FSessionCtlObserving;
    // The connection dialog, made once; the login dialog while it is open.
    TConnDlg* ConnDlg = nullptr;
    TPasswordDlg* PasswordDlg = nullptr;
    static QPixmap SessionImage(bool secure);
    void CalendarWarning();
    void startLoadingDialog();
    void endLoadingDialog();
    void buildMenus();
    bool FMenusDue = false;  // a letter being read asked for the menus' update
    bool FMenusPosted = false; // the menus' update waits for the event loop
    void buildOptionMenu();
    void setOptionTexts();
    bool settingsOpen() const;
    void buildWindowMenus();

    TItem* FCurInstr = nullptr;
    QPointer<TMDIChild> FLastActive;
    // The first desk: no window was given a kept place since the desk was
    // last stacked.
    bool FPlacesKept = false;

    TGenerateKeys* GenerateKeysForm = nullptr;  // while it is open
    void openGenerateKeys(const std::string& nick);
    std::unique_ptr<TCurUserSource> FUserSource;
    std::unique_ptr<TSoundPlayer> FPlayer;
    std::unique_ptr<TDealSound> FDealSound;
    TSoundOptionsBox* FSoundBox = nullptr;
};
