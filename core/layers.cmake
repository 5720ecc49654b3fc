# The layers of core/, lowest first, and what each may use. A layer's files include headers of
# their own layer and of the layers named here, never of a subsystem (members/, pos/, ...).
set(VELDESK_CORE_LAYERS base db texts settings users frame letters canvas)

# Money, dates, text routines, Windows-1252, the ini file, paths, start-up options, languages,
# the spreadsheet writer (libxlsxwriter) and the one reader of spreadsheet files, which runs the
# reader program velsheet (freexl and QuaZip; the top CMakeLists.txt says why it is a program).
set(VELDESK_LAYER_base_DEPENDS)
set(VELDESK_LAYER_base_LINKS Qt6::Core PkgConfig::XLSXWRITER)
# Statements, the dialect, the schema and its builder, the data module, table handles, rows,
# number series, the shipped rows of the texts tables.
set(VELDESK_LAYER_db_DEPENDS base)
set(VELDESK_LAYER_db_LINKS veldesk_catalogue veldesk_platform Qt6::Sql SQLite::SQLite3)
# Captions, messages and the look-ups of names by number.
set(VELDESK_LAYER_texts_DEPENDS base db)
set(VELDESK_LAYER_texts_LINKS)
# The workstation settings of VLINI.INI.
set(VELDESK_LAYER_settings_DEPENDS base db texts)
set(VELDESK_LAYER_settings_LINKS veldesk_platform)
# The current user, rights, the users' write path and the login.
set(VELDESK_LAYER_users_DEPENDS base db texts settings)
set(VELDESK_LAYER_users_LINKS veldesk_platform)
# The main window's rules and texts, edit state, backup, shared checks, frame modules.
set(VELDESK_LAYER_frame_DEPENDS base db texts settings users)
set(VELDESK_LAYER_frame_LINKS veldesk_platform Qt6::Gui Qt6::Network)
# The letter templates: finding them by number, merging their placeholders with the rows a
# letter is about, and reading their RTF into a text document for printing; the layout of tickets
# (bands of cells on a page, or ESC/POS bytes) and the workstation's ticket printer.
set(VELDESK_LAYER_letters_DEPENDS base db texts settings)
set(VELDESK_LAYER_letters_LINKS veldesk_platform Qt6::Gui)
# The design canvas without its window: shapes with colours, a font and texts on a logical
# screen, and the rules of selecting, moving, resizing, inserting and deleting them; the
# millimetres and pixels of a printed design, its text boxes and its Code 128 barcodes (libzint).
set(VELDESK_LAYER_canvas_DEPENDS base db frame)
set(VELDESK_LAYER_canvas_LINKS Qt6::Gui Zint::Zint)

# The subsystems, lowest first: a subsystem's files (logic and ui/) include only their own and
# lower subsystems; a call upward goes through a hook in the data module's registry
# (core/db/hook_registry.h). The structure check fails the build on an include upward.
set(VELDESK_SUBSYSTEMS ledger members resources memberships desk reservations pos billing statistics agenda online
    settings supporttool)
