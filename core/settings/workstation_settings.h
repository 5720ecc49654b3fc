#pragma once
// The workstation's settings: every key of the ini file VLINI.INI that the program reads at
// start, in one program-wide record whose members are named as the keys. The file is read
// once; afterwards the program reads the record, and the settings forms change a member and
// write its key together (writeSetting). Keys keep their exact stored spelling, blanks
// included (" DisplayLine1", "mainColor " of section "Checkin"); sections other than
// "Settings" are "Checkin", "KELVO", "VelmMessages", "CRColors" and "Ports".
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <variant>
#include <vector>

namespace vd {

class IniFile;
class SecretStore;
struct SettingKey;

struct WorkstationSettings {
    // Workstation, start-up, folders and backup
    int CompNo = -100;
    int ActivePage = 0;
    bool DebugLang = false;
    bool Terminalserver = false;
    int AgendaResScale = 5;
    QString backup;
    QDate backupdate = QDate(1899, 12, 30);  // stored as a whole day number
    bool BackupComp = false;
    bool SpecBackup = false;
    QString SBackPath;
    QString ExportsearchPath;
    QString PhotosExportPath;
    QString PhotosExportPathVIVO;
    QString FTP;
    QString Polz;
    QString Spr;
    int MessageLifeTime = 14;
    // Modules and pages shown
    bool PersData = true;
    bool CashPage = true;
    bool Inscriptions = true;
    bool Visitors = true;
    bool CheckinPage = true;
    bool Chipcard = false;
    bool Docs = true;
    bool ImportPage = true;
    bool PayControl = true;
    bool SummaryRep = true;
    bool Clocking = false;
    // The federation exchange (the federation table and its uploads); the login switches the
    // federation functions by it.
    bool KRB = true;
    bool MovementVis = true;
    bool HorecaVis = true;
    bool AnalytVis = true;
    bool ExtraVis = true;
    bool ModesVis11 = true;
    bool ModesVis12 = false;
    // Module switches
    bool ModesVis1 = true;
    bool ModesVis2 = true;
    bool ModesVis3 = true;
    bool ModesVis4 = true;
    bool ModesVis5 = true;
    bool ModesVis6 = true;
    bool ModesVis7 = true;
    bool ModesVis8 = true;
    bool ModesVis9 = true;
    bool ModesVis10 = false;
    // Serial ports, card readers and the pole display
    QString WinsCardReader;
    int TOWITOKO_PORT = -1;
    int Cashdrawer = -1;
    int CashdrawerType = 0;
    int CoinReaderPort = -1;
    int DoorsPort = -1;
    int TransponderPort = -1;
    int TransponderSerPort = -1;
    int TransponderSerPort2 = -1;
    int DisplayPort = -1;
    int Mifareport = -1;
    int Barcodeport = -1;
    int SwipePort = -1;
    int SwipePort2 = -1;
    int SwipePort3 = -1;
    int SwipePort4 = -1;
    int TechnogymPort = -1;
    int TechnogymPort2 = -1;
    int TransReaderBr = 2;
    int TransReaderAddr = 255;
    int DallasChipPort = -1;
    int DallasPortType = 5;
    QString CRinit;
    int Repeat = 2;
    QString Baudrate = QStringLiteral("115200");
    int BaudratePos = 0;
    bool Megalock = true;
    bool TransponderAuto = false;
    bool SwipeAsKey = false;
    bool MagnCode = false;
    bool Use2Swipe = false;
    bool FilterSwipe = false;
    bool TransHexDec = false;
    QString DisplayLine1;
    QString DisplayLine2;
    // Desk, check-in, doors, turnstiles and lockers
    bool UseCheckout = false;
    int VisitDuration = 4;
    int NoVisFit = 1;
    int DoorsControl = 0;
    int PollInterval = 10;
    bool AutCheckin = false;
    bool BlinkDue = false;
    bool UnlinkTranspOnCheckout = true;
    int DoorAddress = 1;
    QString DoorSiteCode = QStringLiteral("56440D2A");  // the four bytes every door card carries, in hex
    bool Checksum = false;
    int Relay = 0;
    int Relay1 = 1;
    bool UseFingerPrints = false;
    bool Method2 = false;
    // The fingerprint program of Method2: a name without a folder lies in the program folder.
    QString FingerProgram = QStringLiteral("Finger");
    bool ShowMembprod = true;
    int OpenDoorMin = 15;
    int OpenCheckoutMin = 0;
    bool DontCountVisits = false;
    int CheckinTimeout = 15;
    int ComeBefore = 30;
    int ComeAfter = 10;
    int ComeBeforeAuto = 5;
    bool CRcheckin = false;
    bool CRcheckin2 = false;
    bool CRCHECKIN1 = false;
    bool SunbCheckin = false;
    int IPTurngateIn = 0;
    int IPTurngateOut = 0;
    int IPTurngateIn1 = 0;
    int IPTurngateOut1 = 0;
    int IPTurngateIn3 = 0;
    int IPTurngateOut3 = 0;
    int IPTurngateIn4 = 0;
    int IPTurngateOut4 = 0;
    bool BlockCheckout = false;
    bool BlockCheckin = false;
    bool NotRegisterPass = false;
    bool PayManCheckin = false;
    bool AutoManCheckin = false;
    bool popupManual = false;
    bool Use2BarCode = false;
    QString staffbarcodePrefix;
    bool NotUseBarcodeConversion = false;
    int nonTurngatePulseWidth = 1;
    int TurngatePulseWidth = 1;
    bool CheckClosedLockers = true;
    QString NotCheckLock = QStringLiteral("2");
    bool LockersBehindCheckin = false;
    bool CheckIfValid = false;
    bool AllowNotKnown = false;
    int checkinGender = -1;
    int LockersPulseWidth_g = 1;
    int LockersNumberStep = 7;
    bool FreelockersSelection = false;
    bool ShowDuesOnCheckin = false;
    bool ShowClubcardOnCheckin = false;
    bool ShowDueOnC = false;
    bool ShowBarcode = false;
    bool ShowTasksOnVisits = false;
    bool AdvDue = false;
    bool AdvDueCheckout = false;
    bool UseProdDueOnCheckoutOnly = false;
    bool ExcludeTodayCCFromCheckinDues = false;
    bool PrintFitnessTicket = false;
    int SubtractFromFitness = 0;
    bool relinkOncheckin = false;
    bool bNotShowAddVis = false;
    bool CountOnlyInscrActivities = false;
    bool SelectInscription = false;
    bool ShowTurngate = false;
    bool DebugSwipeCheckin = false;
    bool SkiptcpipIpCommand = false;
    bool ConfTemplate = false;
    // Locker alarm link (ODBC)
    QString ODBCName;
    QString ODBCUser;
    QString ODBCPassword;
    int ODBCPulseDuration = 10;
    int ODBCON = 0;
    int ODBCOFF = 0;
    bool ODBCNoGender = false;
    // Lights and relays
    bool LightContr = false;
    int LightPoll = 0;
    int DoBitDelay = 100;
    bool SpecLightOff = false;
    bool LightOn2d = false;
    bool DebugLights = false;
    // Fingerprint readers
    bool KELVO = false;
    bool KELVONew = false;
    int DebugKELVO = 0;
    int paymethodForKELVOproduct = 0;
    bool QuikfitLike = false;
    // Self-service entry mode; its ini key is the word after a backquote. Off while the key is
    // absent: switched on, a cancelled booking takes its payment back and the sales statistics
    // count by booking, which a club that never chose it must not get by default.
    bool Quikfit = false;
    // Master settings: the body-data module.
    bool Bodygegevens = false;
    bool notCheckBAKELVO = false;
    QString IPAddress;
    int Port = 1000;
    QString SC;
    QString ScannerName;
    QString KELVOModuleName;
    int XKELVORes = 0;
    int YKELVORes = 0;
    int XKELVOCheckin = 0;
    int YKELVOCheckin = 0;
    // Reservations and the client reservation kiosk
    int TimeUnit = 3;
    bool CloseResNow = true;
    int MaxReservPerDay = 1;
    int MaxOpenedReserv = 1;
    bool ReservController = false;
    int ReservTimeout = 30;
    int ReservCheckoutInterval = 5;
    bool BarcodeRes = false;
    int MaxResDays = 21;
    int maxResDaysDesktop = 0;
    bool PrintResTicket = false;
    bool UseResScreen = false;
    bool TicketResAuto = false;
    bool TicketResStart = false;
    bool ResTicketManual = false;
    bool PhotoOnResTicket = false;
    bool PrintDesktopres = false;
    bool OnlyActivitiesInscr = false;
    bool WarnNonInscrRes = false;
    bool BookMinCardWithoutInscr = false;
    bool UseNotMemberForReserved = false;
    bool ConfirmOnCliRes = false;
    bool ConfirmAllReserv = false;
    int ConfirmResHours = 0;
    bool ConfirmResOnAutocheckin = true;
    bool LogoffAfterReserve = false;
    bool ResCancelVisit = false;
    int NowActHours = 4;
    int NowBookHours = 5;
    bool Show2player = true;
    bool FreeBookkeeping = false;
    int FreeBookkeepBefore = 5;
    int FreeBookkeepAfter = 5;
    bool CommonListOnClies = false;
    bool ComListNotNowCliRes = false;
    int commonListTimeOut = 60;
    bool ShowMinCardFromStat = false;
    bool FreebookingAfter = false;
    bool FreebookingAfterAlways = false;
    bool TodayNow = false;
    int MinBeforeEnd = 0;
    int ConfInfront = 23;
    bool StrongCheck = false;
    bool BlockNotvalidCli = false;
    bool CapacityVis = true;
    bool BookedVis = true;
    bool FreeVis = true;
    bool InternetResLogin = false;
    bool NotShowVisitsAndStatus = false;
    bool ResnextWeek = true;
    bool ShowNow = true;
    bool BlockJoins_g = false;
    bool BlockOnReservIsDue = false;
    bool ShowDuesOnResTicket = false;
    bool NamesInRaqetSports = false;
    bool CourtsNamesInRaq = false;
    int notShowInCliResWhenlating = 10;
    bool UseCliResRules = false;
    bool MoneyCliResRules = false;
    bool MustPayCancelingTooLate = false;
    int MaxPrecisionCount = 4;
    bool RelinkRes = false;
    bool ReturnToToday = false;
    bool UsersInResAgenda = true;
    bool bShowInsOnCliRes = false;
    bool bDonotRestartReserv = false;
    bool Contracts = true;
    int ContractWStTime = 0;
    QTime ContractWPeriod = QTime(2, 0);
    Money ContractTarif = Money::fromDouble(7.5);
    // Sun beds and the coin reader
    bool NotOccupSB = true;
    bool SBNoCard = false;
    int SBCliTimeout = 30;
    int PauseBetween1and2 = 20;
    int NextVisitAfter = 15;
    int RestartnewSessionAfter = 60;
    int Percent1stSession = 50;
    int Coinreaderperiod = 500;
    // Cash register, restaurant and loyalty points
    int Pos = 0;
    double VAT = 12.0;
    bool PriceInclVat = true;
    int MaxCredit = 25;
    int MinCardMaxCredit = 0;
    int CashOpening = 0;
    bool CashOpenLogin = false;
    bool ProdTypeInState = false;
    bool CreateGuestTableONCRSearch = false;
    bool AutoCreateGuestsTables = false;
    bool showtabnames = false;
    bool TablesPro = false;
    bool ShowTabOpenAm = true;
    bool TableOrderTicket = false;
    bool NotKitchenOrder = false;
    bool PrintOrderTicket = false;
    bool PrintKitchInTablesOnly = false;
    bool PrintCRstate = false;
    bool ProcessBasket = false;
    int CRLocation = -1;
    bool BaskProd = true;
    bool BaskInscr = true;
    bool BaskRes = true;
    bool BaskClubCard = true;
    bool CRCheckONClose = false;
    bool ExcludeMinCardFromStat = false;
    bool ShowChangePriceBtn = false;
    bool ShowSaleStatInCR = false;
    bool ShowOrderNoOnSalesStat = true;
    bool ShowPhoto = false;
    bool HideCROpen = false;
    bool letKeyCROpen = false;
    bool PSShowRegiteredCash = false;
    bool ShowTButton = true;
    bool FTruth = true;
    bool AutoUsersLoadInCash = true;
    bool UseGetonsSystem = false;
    bool WarnAboutOpenedTables = false;
    Money PenaltyAmount = Money::fromDouble(10);
    double PenaltyVAT = 3.0;
    int pointsRate = 0;
    double pointsPurchase = 0.0;
    double pointsPurchaseIns = 0.0;
    int pointsConfirmres = 0;
    bool bShowPointsonCheckin = false;
    int PntPerVisit = 0;
    int PntPerAcqClient = 0;
    bool bUse2xPointsClubCard = false;
    bool GivePointsOnRestart = false;
    bool givePntperVisitOnceAday = false;
    int PointsOnBirthday = 0;
    // Printers, tickets and fonts
    int TicketPrinter = -1;
    QString TicketPrinterStr;
    // A ticket printer taking ESC/POS: a serial or printer port ("COM3", "LPT1"), its device file
    // ("/dev/usb/lp0") or raw print queue;
    // empty: tickets go to the page printer TicketPrinter. Characters per line on it.
    QString TicketPrinterDevice;
    int TicketPrinterChars = 48;
    // The line of a ticket printer on a serial port (TicketPrinterDevice "COMn").
    int TicketPrinterBaud = 9600;
    bool TicketPrinterEvenParity = false;
    int CardPrinter = -1;
    QString CardPrinterStr;
    int DefaultPrinter = -1;
    QString DefaultPrinterStr;
    int LabelsPrinter = -1;
    QString LabelsPrinterStr;
    int KitchenPrinter = -1;
    int TablePrinter = -1;
    // The names of the kitchen and table printers, so that the login finds their indexes again.
    QString KitchenPrinterStr;
    QString TablePrinterStr;
    // ESC/POS printers of the kitchen (KitchenPrinter) and of the bar (TablePrinter), named as
    // TicketPrinterDevice, on the same serial line settings; empty: those tickets go to the page
    // printer of that index.
    QString KitchenPrinterDevice;
    QString TablePrinterDevice;
    int Orientation = 0;
    int Orientcard = 1;
    QString TicketFont = QStringLiteral("Arial");
    int TicketFontSize = 10;
    QString TicketFont1;
    int TicketFontSize1 = 0;
    QString KitchenFont = QStringLiteral("Arial");
    int KitchenFontSize = 10;
    QString TicketText1;
    QString TicketText2;
    QString TicketText3;
    QString CardHeader;
    QString BackgrBmp;
    int NumPrints = 2;
    int numPrintTickets = 1;
    bool Preview = false;
    bool Preview1 = false;
    bool PreviewCards = true;
    bool PrintBarCodeNumber = true;
    bool PrintZState = true;
    bool PrintDishes = false;
    bool AutTicket = false;
    bool Pechka = false;
    // Memberships and inscriptions
    QString MornFrom = QStringLiteral("09:00");
    QString MornTo = QStringLiteral("12:30");
    QString EvenFrom = QStringLiteral("16:30");
    QString EvenTo = QStringLiteral("21:30");
    int MPDay1 = 5;
    int MPDay2 = 20;
    bool Usemembership = false;
    bool ValidWithMship = false;
    bool OneInscrToRestart = false;
    bool Plus1day = true;
    bool UseFixedDays = false;
    int RDay1 = 0;
    int RDay2 = 0;
    int RDay3 = 0;
    double RPer1 = 0.0;
    double RPer2 = 0.0;
    double RPer3 = 0.0;
    QString ProlFeature;
    bool Type2 = false;
    bool UseBarcodeIns = false;
    bool More1ActContract = false;
    int PayRuleForContracts = 14;
    bool StopAllInscriptionsAfterSelectedDate = false;
    Money stopperPrice = Money::fromDouble(0);
    int maxstopperyear = 0;
    bool AddVisitsToRestartedAut_g = false;
    bool RestartVisitInscriptionOnLastVisit = false;
    bool UseMotherClubForInscr = true;
    int stopPeriodsSorting = 0;
    // Invoicing, banking and reminders
    int BankFile = 0;
    bool RaboBank = false;
    QString CliOPextension;
    QString DOMextension;
    QString AVTGExtension;
    QString LSVExtension;
    QString BADExtension;
    QString bankFileMap;
    int DutchBankLength = 1;
    int DelayMonthly = 500;
    int DelayCash = 500;
    int DelayAgiro = 500;
    bool ShowDues = true;
    bool SplitBkNr = false;
    bool Reminder = false;
    int RemindDays1 = 0;
    int RemindDays2 = 0;
    int RemindDays3 = 0;
    int RemindDays4 = 0;
    Money Penalty1 = Money::fromDouble(2.5);
    Money Penalty2 = Money::fromDouble(5);
    bool FineSystem = false;
    int InvLayout = 0;
    int InvLogoPos = 0;
    bool UseInvLogo = false;
    double InvLogoHeight = 20.0;
    int AcceptGyrosPerA4 = 0;
    bool GroupperClientClieop = false;
    bool Paydatebatchdate = false;
    bool SendNoticeFrombank = false;
    bool bUnbookReadfileTrans = false;
    bool UseReadbackClieOP = true;
    bool ShowAddit = false;
    // Members, search and caller identification
    bool AdvSearch = true;
    bool ShowClientsQtyOnSearch = true;
    int PostCodes = 0;
    QString AddrSeparator;
    bool HouseBefore = false;
    bool NotCheckDouble = false;
    bool Fillprofession = false;
    bool FillsalesPers = false;
    bool FillCountry = false;
    bool NotReadBelgPhoto = false;
    int JuniorsAge = 0;
    QString GirlsTitle;
    QString BoysTitle;
    bool UseCallerID = false;
    bool maintainPhonesDB = false;
    // The PBX whose manager interface tells the caller window of incoming calls: its host (empty:
    // no line set up), port, user and secret (kept protected).
    QString CallerPbxHost;
    int CallerPbxPort = 5038;
    QString CallerPbxUser;
    QString CallerPbxSecret;
    // The desk's own numbers on that PBX (separated by commas, semicolons or spaces): only calls
    // to one of them come to the caller window; blank: every incoming call does.
    QString CallerPbxExtensions;
    // Multi-club, federation and online services
    int ClubID = 0;
    bool CentralLevel = false;
    bool Multiclub2 = false;
    // A terminal-server workstation working for one club (registration row) of several; the
    // switch counts only with a club above 0 (effectiveTSClub).
    int TSClubID_g = -1;
    bool TSMulticlub = false;
    bool InternetComp = false;
    bool InternetCompKRB = false;
    bool InternetCompMail = false;
    bool DownLoadEmails = false;
    int ProcMails = 7;
    QString OnlineMailing;
    QString OnlineManual;
    bool InternetStatistics = false;
    bool InternetReservations = false;
    QString ListenIP = QStringLiteral("127.0.0.1");
    QString ExternalIP;
    int ListenPort = 4567;
    // TLS of the HTTP server: the certificate and its private key (mode 0600); empty: plain
    // HTTP, which the server serves on a loopback address only.
    QString InternetCertFile;
    QString InternetKeyFile;
    // The hashes of the keys of the club's pages and of the federation (made on the Internet
    // page; the keys themselves are never stored). Empty: no key, and those paths are refused.
    QString StatisticsKeyHash;
    QString FederationKeyHash;
    int DefaultInternetLogin = 0;
    int PDAPOrt = 12;
    // Mail
    bool UseIntmail = false;
    QString SMTP;
    QString mailUser;
    QString mailPassw;
    QString retPath;
    int mailnums = 20;
    int mailper = 10;
    QString CheckoutMessage;
    // Links to external fitness programs
    bool LinkToPC = false;
    bool LinkToFS = false;
    bool LinkToHS = false;
    bool LinkToFC = false;
    bool LinkToFL = false;
    bool LinkToVIVO = false;
    QString DirLinkPC;
    QString DirLinkFS;
    QString DirLinkHS;
    QString DirLinkFC;
    QString DirLinkFL;
    QString DirLinkVIVO;
    bool FLODBC = false;
    // The password of the fitness-test programs' tables reached through their ODBC data sources.
    QString FitTestPassword;
    // Nutrition and fitness-test printouts
    bool BodyGym = false;
    int TanitaPort = 0;
    QString PrintHeader;
    int PageFormat = 0;
    double LeftMargin = 25.0;
    double RightMargin = 25.0;
    double TopMargin = 30.0;
    double BottomMargin = 25.0;
    bool bShowAddmeas = false;
    bool bCutmenuPrint = false;
    bool PrintOvTest = true;
    bool PrintExtraMeas = false;
    bool PrintWeight = true;
    bool PrintGrosery = true;
    int PrintMenuPages = 7;
    bool PrintFitEvol = false;
    bool PrintOnlyLastFit = false;
    int PrintWeightReport = 0;
    // Sounds
    bool bSCinstall = true;
    bool bSound1 = false;
    bool bSound2 = false;
    bool bSound3 = false;
    bool bSound4 = false;
    bool bSound5 = false;
    bool bSound6 = false;
    bool bSound7 = false;
    bool bSound8 = false;
    QString Sound1;
    QString Sound2;
    QString Sound3;
    QString Sound4;
    QString Sound5;
    QString Sound6;
    QString Sound7;
    QString Sound8;
    // Self check-in and kiosk screens: fonts and colours
    int FSize1 = 14;
    int FSize2 = 14;
    int FSize3 = 28;
    int FSize4 = 14;
    int FSize5 = 14;
    int FColor11 = 10583664;
    int FColor22 = 10583664;
    int FColor33 = 255;
    int FColor44 = 10583664;
    int FColor55 = 10583664;
    int mainColor = 8388608;
    int PanelColor = 13680815;
    int GridHeaderColor = 10583664;
    int CheckinClockColor = 11889982;
    int CheckinHelloColor = 16777215;
    // System colours: the window colour of entries (clWindow) and their text (clWindowText).
    int CheckinNumberColor = int(0x80000005u);
    int CliResNumberColor = int(0x80000005u);
    int CliResCalendarFontColor = int(0x80000008u);
    // Coin reader channels
    int Coins1 = 2;
    int Coins2 = 3;
    int Coins3 = 4;
    int Coins4 = 5;
    int Coins5 = 6;
    int Coins6 = 0;
    int Banknotes1 = 4;
    int Banknotes2 = 3;
    int Banknotes3 = 2;
    int Banknotes4 = 1;
    // Entrance relays
    int Entrance1 = -1;
    int Entrance2 = -1;
    int Entrance3 = -1;
    int Entrance4 = -1;
    int Entrance5 = -1;
    int Entrance6 = -1;
    int Entrance7 = -1;
    int Entrance8 = -1;
    int Entrance9 = -1;
    int Entrance10 = -1;
    int Entrance11 = -1;
    int Entrance12 = -1;
    // Keyboard-wedge scanner digits
    QString Barcode0 = QStringLiteral("à");
    QString Barcode1 = QStringLiteral("&");
    QString Barcode2 = QStringLiteral("é");
    QString Barcode3 = QStringLiteral("»");
    QString Barcode4 = QStringLiteral("'");
    QString Barcode5 = QStringLiteral("(");
    QString Barcode6 = QStringLiteral("§");
    QString Barcode7 = QStringLiteral("è");
    QString Barcode8 = QStringLiteral("!");
    QString Barcode9 = QStringLiteral("ç");
    // Cash-register button colours
    int BtnColor1 = 12632256;
    int BtnColor2 = 8388608;
    int BtnColor3 = 65535;
    int BtnColor4 = 65535;
    int BtnColor5 = 65535;
    int BtnColor6 = 0;
    int BtnColor7 = 0;
    int BtnColor8 = 0;
    int BtnColor9 = 0;
    int BtnColor10 = 0;
    int BtnColor11 = 65535;
    int BtnColor12 = 0;
    int BtnColor13 = 65535;
    int BtnColor14 = 65535;
    int BtnColor15 = 8388608;
    int BtnColor16 = 16711935;
    int BtnColor17 = 0;
    int BtnColor18 = 255;
    int BtnColor19 = 32768;
    int BtnColor20 = 255;
    int BtnColor21 = 65535;
    int BtnColor22 = 255;
    int FontColor1 = 8388608;
    int FontColor2 = 16776960;
    int FontColor3 = 65535;
    int FontColor4 = 65535;
    int FontColor5 = 0;
    int FontColor6 = 255;
    int FontColor7 = 255;
    int FontColor8 = 65535;
    int FontColor9 = 65535;
    int FontColor10 = 255;
    int FontColor11 = 65535;
    int FontColor12 = 65535;
    int FontColor13 = 0;
    int FontColor14 = 0;
    int FontColor15 = 255;
    int FontColor16 = 16777215;
    int FontColor17 = 16777215;
    int FontColor18 = 8388608;
    int FontColor19 = 16777215;
    int FontColor20 = 8388608;
    int FontColor21 = 8388608;
    int FontColor22 = 8388608;

    // Section "Ports": the device of each COM and printer port number the settings name (a
    // USB adapter is /dev/ttyUSB0 ...). Empty: the usual device, see comPortDevice.
    QString COM1;
    QString COM2;
    QString COM3;
    QString COM4;
    QString COM5;
    QString COM6;
    QString COM7;
    QString COM8;
    QString COM9;
    QString COM10;
    QString COM11;
    QString COM12;
    QString COM13;
    QString COM14;
    QString COM15;
    QString COM16;
    QString LPT1;
    QString LPT2;

    // Values that follow from the keys.
    int ComputerNumber = -100;  // CompNo once it is settled
    int TimeUnitMinutes = 15;   // the minutes of TimeUnit: 1, 5, 10, 15, 30, 60 (timeUnitMinutes)
    // The members tables of the two external fitness programs can be reached (set by the start
    // of the login, from LinkToPC/DirLinkPC and LinkToFS/DirLinkFS).
    bool PCLinked = false;
    bool FSLinked = false;

    // Reads every key from the file; a missing key or a value that does not parse gives the
    // default. `programFolder` gives the default of ExportsearchPath; `args` is the command
    // line (IP and PORT replace ListenIP and ListenPort). CompNo is read as it is stored;
    // settleComputerNumber draws it when it is missing. The printer names are normalised and
    // each printer's index is looked up by its name in `systemPrinters` (the print system's
    // queues come and go, so a stored index may name another printer by now); a printer whose
    // name key the file lacks (written before names were kept) keeps its index and takes the
    // name of that entry. None given: the indexes stay as stored.
    void readFrom(const IniFile& ini, SecretStore& secrets, const QString& programFolder, const QStringList& args,
                  const std::function<QStringList()>& systemPrinters = {});
    // A missing CompNo (-100) becomes a random number from 0 to 99,999,999, written into the
    // file; true when the file was changed.
    bool settleComputerNumber(IniFile& ini);
    // Writes the member's value under its key, exactly spelled; password keys protected.
    // `name` is the member's name (without the blanks of the stored key). False for an unknown name.
    bool writeSetting(IniFile& ini, const QString& name, SecretStore& secrets) const;
    // The same for a key of workstationSettingKeys() the caller has found already.
    void writeSetting(IniFile& ini, const SettingKey& key, SecretStore& secrets) const;

    // The lists of numbered keys, by their number (out of range: the key's default of "none").
    bool modesVis(int n) const;      // 1..12
    int coins(int n) const;          // 1..6
    int banknotes(int n) const;      // 1..4
    int entrance(int n) const;       // 1..12
    QString barcode(int digit) const;  // 0..9
    int btnColor(int n) const;       // 1..22
    int fontColor(int n) const;      // 1..22
    bool bSound(int n) const;        // 1..8
    QString sound(int n) const;      // 1..8
    // The device of COM port n (1..16): its key of section "Ports", else /dev/ttyS(n-1).
    QString comPortDevice(int n) const;
    // The device of printer port LPTn (1..2): its key of section "Ports", else /dev/lp(n-1).
    QString printerPortDevice(int n) const;
    // The registration row this workstation is restricted to: TSClubID_g while TSMulticlub is
    // on with a club above 0, else 0 (no restriction).
    int effectiveTSClub() const { return TSMulticlub && TSClubID_g > 0 ? TSClubID_g : 0; }
};

// The minutes of a time unit index (TimeUnit): 1, 5, 10, 15, 30 or 60; an unknown index 15.
int timeUnitMinutes(int timeUnit);

// Secret: a password, stored protected. KeyHash: the hash of a caller's key, stored as it is.
enum class SettingKind { Text, Int, Bool, Number, Money, Flag1, Secret, DayNumber, Time, KeyHash };

using SettingMember = std::variant<QString WorkstationSettings::*, int WorkstationSettings::*,
                                   bool WorkstationSettings::*, double WorkstationSettings::*,
                                   Money WorkstationSettings::*, QDate WorkstationSettings::*,
                                   QTime WorkstationSettings::*>;

// One key of the file: its section, its stored spelling, how it is read and where it goes.
struct SettingKey {
    const char* section;
    const char* key;
    SettingKind kind;
    SettingMember member;
};
// Every key, in the order the program reads them.
const std::vector<SettingKey>& workstationSettingKeys();
// Whether a key's value stays out of every copy of the file that leaves this workstation (the
// support row, the support site): passwords and the hashes of callers' keys.
bool IsKeptOutOfCopies(const SettingKey& key);

// The program-wide settings; on a thread that holds a ThreadSettingsScope, that thread's copy.
WorkstationSettings& ws();

// A worker thread (the HTTP server's) reads a copy of the settings taken when its work began,
// so that a settings screen saving on the window's thread never changes them under it.
class ThreadSettingsScope {
public:
    explicit ThreadSettingsScope(const WorkstationSettings& copy);
    ~ThreadSettingsScope();
    ThreadSettingsScope(const ThreadSettingsScope&) = delete;
    ThreadSettingsScope& operator=(const ThreadSettingsScope&) = delete;

private:
    WorkstationSettings copy_;
    WorkstationSettings* previous_;
};

// The names of the system's printers in the order of their indexes. The logic cannot ask the
// print system itself: the forms' side installs the source. Without one there are no printers.
void setSystemPrinterSource(std::function<QStringList()> source);
QStringList systemPrinterNames();

// At start: reads the workstation's ini file into ws(), settles CompNo (writing the file
// when it was missing), creates the export folder and switches caption debugging.
void loadWorkstationSettings(const QStringList& args);
// Writes one setting of ws() into the workstation's ini file.
bool storeSetting(const QString& name);
// At program end: the planner scale goes back to the file.
void storeSettingsAtProgramEnd();

// The ini file's text as it is copied into this workstation's support row and sent on to the
// support site: without any password key, in the clear or protected.
QString iniTextWithoutSecrets(const QString& iniText);

}  // namespace vd
