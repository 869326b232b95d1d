#include "startup.h"

#include "core/Folap.h"
#include "core/Isnuminth.h"
#include "core/fresh_database.h"
#include "core/index_files.h"
#include "core/inventory.h"
#include "operations/commands.h"
#include "platform/db/session.h"
#include "platform/db/table_file.h"
#include "platform/report/layouts.h"
#include "platform/sys/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/paint_now.h"
#include "platform/ui/progress.h"
#include "register/Csoportostablamodh.h"
#include "register/Parckeze.h"
#include "register/Ujtablak.h"
#include "register/commands.h"
#include "register/layouts.h"
#include "reports/Funch.h"
#include "reports/Gazdnapvalasztoh.h"
#include "reports/Gn0914valasztou.h"
#include "reports/Gn1909vismajoru.h"
#include "reports/Gnketszukh.h"
#include "reports/Gnparcmuvadnyh.h"
#include "reports/Grafikonh.h"
#include "reports/commands.h"
#include "resources/commands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

namespace app {

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What the rollback of saves cut off by a crash did, one message for each kind of table.
void TellRecovery(const db::RecoveryReport& report) {
    if (!report.restored.empty())
        ui::MessageDlg("Egy félbeszakadt mentést a program visszavont; érintett táblák: " +
                           JoinNames(report.restored),
                       ui::mtWarning, ui::mbOK);
    if (!report.leftAsFound.empty())
        ui::MessageDlg("Egy félbeszakadt mentés tábláinak fájljait azóta kicserélték (például "
                       "mentésből visszamásolták); a program ezeket úgy hagyta, ahogy találta, "
                       "a mentés naplóját megőrizte; érintett táblák: " +
                           JoinNames(report.leftAsFound),
                       ui::mtWarning, ui::mbOK);
    if (!report.unreadable.empty())
        ui::MessageDlg("Egy félbeszakadt mentés naplója sérült, a program nem tudta visszavonni; "
                       "a naplót megőrizte; javításra szoruló táblák: " +
                           JoinNames(report.unreadable),
                       ui::mtError, ui::mbOK);
}

// The tables beside which a rollback journal is kept ("Tablak.jnl.kept-1": one the
// recovery could not apply, or found damaged), each once, in name order.
std::vector<std::string> TablesWithKeptJournals(const std::filesystem::path& dir) {
    static constexpr std::string_view kKept = ".jnl.kept-";
    std::map<std::string, std::string> tables; // by the name in lower case
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        const std::string lower = sys::toLower(name);
        const std::size_t at = lower.rfind(kKept);
        const std::string_view number = std::string_view(lower).substr(
            at == std::string::npos ? lower.size() : at + kKept.size());
        if (at == 0 || number.empty() ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        tables.emplace(lower.substr(0, at), name.substr(0, at));
    }
    std::vector<std::string> names;
    for (auto& [lower, name] : tables)
        names.push_back(std::move(name));
    return names;
}

// Every start names the tables that still have a kept journal, until the farmer, having
// checked them, removes the journals: the program never deletes one itself. The tables
// whose journals the recovery has just kept, and named, are not named twice.
void TellKeptJournals(const std::filesystem::path& dir, const db::RecoveryReport& told) {
    const auto named = [&](const std::string& table) {
        for (const auto* names : {&told.leftAsFound, &told.unreadable})
            for (const std::string& name : *names)
                if (db::sameFileName(name, table))
                    return true;
        return false;
    };
    std::vector<std::string> tables = TablesWithKeptJournals(dir);
    std::erase_if(tables, named);
    if (tables.empty())
        return;
    ui::MessageDlg(
        "Félbeszakadt mentések megőrzött vagy sérült naplói vannak a munkakönyvtárban "
        "(TÁBLA.jnl.kept-N fájlok); érintett táblák: " +
            JoinNames(tables) +
            "\nEllenőrizze ezeknek a tábláknak az adatait. Ha hibásak, töltse vissza a "
            "legutóbbi biztonsági mentést (Segítség / Beállítások). Ha rendben vannak, a "
            "naplófájlokat törölheti a munkakönyvtárból; amíg ott vannak, a program minden "
            "induláskor figyelmeztet rájuk.",
        ui::mtWarning, ui::mbOK);
}

bool Writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// Every name in the folder, by its folded form (one listing).
std::map<std::string, std::filesystem::path> FolderFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        files.emplace(db::foldFileName(entry.path().filename().string()), entry.path());
    return files;
}

// The first place of the database the program could not write in, if any: the folder (on
// read-only media, or without the right to write there), a table's file or journal (files
// copied off a CD keep their read-only mode, those a run as root made belong to root),
// or the backup folder.
std::optional<std::filesystem::path> FirstUnwritable(const std::filesystem::path& dir) {
    if (!Writable(dir))
        return dir;
    std::vector<std::string> names;
    for (const core::InventoryFile& file : core::BackupFiles())
        names.push_back(file.name);
    for (const core::InventoryTable* table : core::BackupOrder())
        names.push_back(std::string(table->name) + ".jnl");
    names.push_back("BackUp");
    const std::map<std::string, std::filesystem::path> files = FolderFiles(dir);
    for (const std::string& name : names) {
        const auto found = files.find(db::foldFileName(name));
        if (found != files.end() && !Writable(found->second))
            return found->second;
    }
    return std::nullopt;
}

// Index files lost since the last run are made again from their tables before any form
// opens them, so that the backup finds every file; the user hears of it once.
void RebuildIndexFiles(db::Session& session) {
    ui::TProgressWindow progress(nullptr, "Index fájlok újraépítése");
    const std::vector<std::string> rebuilt = core::RebuildMissingIndexFiles(
        session, [&](std::size_t done, std::size_t total) { progress.Done(done, total); });
    if (!rebuilt.empty())
        ui::MessageDlg(core::RebuiltIndexMessage(rebuilt), ui::mtInformation, ui::mbOK);
}

// The folder the backups go to: a new installation gets it, and so does a database found
// whole without it (a first start cut off after its tables were moved into place). A
// folder of that name in another letter case is the one.
void EnsureBackupFolder(const std::filesystem::path& dir) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(db::resolveCaseInsensitive(dir, "BackUp"), ignored))
        std::filesystem::create_directory(dir / "BackUp", ignored);
}

} // namespace

int ClaimWorkingDirectory(const std::filesystem::path& dir, std::optional<sys::FileLock>& lock) {
    lock = sys::lockDirectory(dir);
    if (lock)
        return 0;
    ui::MessageDlg("A munkakönyvtár adatbázisát a program egy másik példánya már használja: " +
                       dir.string(),
                   ui::mtError, ui::mbOK);
    return kExitAnotherCopy;
}

int PrepareWorkingDatabase(db::Session& session) {
    // Nothing could be saved in a read-only folder (nor a crash's save rolled back, nor a
    // fresh database made): said before anything is typed, and the program ends.
    if (const auto unwritable = FirstUnwritable(session.directory())) {
        ui::MessageDlg("A munkakönyvtár csak olvasható (írásvédett adathordozón van, vagy nincs "
                       "hozzá írási jog), a program itt semmit sem tudna menteni, ezért nem "
                       "indul el: " +
                           unwritable->string() +
                           "\nMásolja a munkakönyvtárat egy írható helyre, és onnan indítsa a "
                           "programot.",
                       ui::mtError, ui::mbOK);
        return kExitReadOnlyFolder;
    }
    // A save that a crash interrupted is rolled back before any table opens, and the
    // farmer is told which tables to check (the next start finds nothing to say).
    const db::RecoveryReport recovery = session.recoverInterruptedChanges();
    TellRecovery(recovery);
    TellKeptJournals(session.directory(), recovery);
    // An index file the engine found not matching its table (and rebuilt from it).
    session.setLogListener([](const std::string& line) {
        ui::MessageDlg("Egy indexfájl nem illett a táblájához; a program a tábla adataiból "
                       "újraépítette vagy nem használja (a tábla adatai nem változtak):\n" +
                           line,
                       ui::mtWarning, ui::mbOK);
    });
    reg::RegisterLayouts();
    RegisterResourceLayouts();
    RegisterOperationLayouts();
    RegisterReportLayouts();
    core::DatabaseCheck check = core::PrepareDatabase(session);
    if (!check.missing.empty()) {
        ui::MessageDlg("Hiányzó adatbázis fájlok: " + JoinNames(check.missing) +
                           "\nA program nem indítható ebben a munkakönyvtárban: " +
                           session.directory().string(),
                       ui::mtError, ui::mbOK);
        return kExitMissingTables;
    }
    RebuildIndexFiles(session);
    // The layouts of the program's reports: those missing from the working directory are
    // written (a fresh one gets them all), an earlier shipped version is replaced by the
    // current one, and a layout the user changed is kept.
    report::UpdateBuiltInLayouts(session.directory());
    EnsureBackupFolder(session.directory());
    if (check.fresh)
        ui::MessageDlg("Új, üres adatbázis készült a munkakönyvtárban: " +
                           session.directory().string(),
                       ui::mtInformation, ui::mbOK);
    return 0;
}

void CreateForms(ui::TApplication& app, db::Session& session) {
    app.SetTitle("Dolvaren 3.0");
    app.SetHelpFile("HELP1.HLP");
    // The main window first, so that it is the main form; it is visible from its
    // creation, so its first show (the database's start-up checks) runs before the
    // other forms exist.
    app.CreateForm(Folap1, session);
    Folap1->Show();
    // The main window is on screen before the long-lived forms, which it does not need,
    // are made.
    ui::PaintNow(*Folap1);
    // The long-lived forms, in this order; those of the later subsystems join here as
    // they are built: TGNParMuvNy, TFunc, TGazdNaploValaszto, then TNumericInt, then
    // TGN200914, TGNKetSzuk, TGN1909vismajor, TForm2, TParckezeles, Tgrafikon,
    // TCsoportosTablamod. TForm2 takes its place after TGN1909vismajor, TParckezeles after
    // TForm2, Tgrafikon after TParckezeles, and TCsoportosTablamod after Tgrafikon.
    app.CreateForm(GNParMuvNy, session);
    app.CreateForm(Func, session);
    app.CreateForm(GazdNaploValaszto, session);
    app.CreateForm(NumericInt, session);
    app.CreateForm(GN200914, session);
    app.CreateForm(GNKetSzuk, session);
    app.CreateForm(GN1909vismajor, session);
    app.CreateForm(Form2, session);
    app.CreateForm(Parckezeles, session);
    app.CreateForm(grafikon, session);
    app.CreateForm(CsoportosTablamod, session);
    // The commands of the other subsystems' forms.
    InstallRegisterCommands(*Folap1, session);
    InstallResourceCommands(*Folap1, session);
    InstallOperationCommands(*Folap1, session);
    InstallReportCommands(*Folap1, session);
}

} // namespace app
