/*
 * Wires the report forms into the main window and registers the report layout files. Each opener
 * is stored under a form's class name or a "grafikon:n" key, and when run it shows its form
 * modally against the session. RegisterReportLayouts lists, for each layout file in the reports
 * folder, the checksums of its earlier shipped versions.
 */
#include "commands.h"

#include "Elvmuvlista.h"
#include "Gazdnapvalasztoh.h"
#include "Gepmuvlekerh.h"
#include "Gn0914ket.h"
#include "Gn0914valasztou.h"
#include "Grafikonh.h"
#include "Hozah.h"
#include "Mezeih.h"
#include "Parcinputh.h"
#include "Parckiosztgraphh.h"
#include "Permnaploszukh.h"
#include "core/Folap.h"
#include "platform/report/layouts.h"

void InstallReportCommands(TFolap1& mainWindow, db::Session& session) {
    // The lambdas keep this pointer, not a copy of the session, so the session must outlive every
    // opener registered on mainWindow.
    db::Session* s = &session;
    mainWindow.SetFormOpener("Telvmuvlist", [s] { ui::ShowModalForm(elvmuvlist, *s); });
    mainWindow.SetFormOpener("TMezei", [s] { ui::ShowModalForm(Mezei, *s); });
    mainWindow.SetFormOpener("TGepmuvleker", [s] { ui::ShowModalForm(Gepmuvleker, *s); });
    mainWindow.SetFormOpener("THozam", [s] { ui::ShowModalForm(Hozam, *s); });
    mainWindow.SetFormOpener("TParcInput", [s] { ui::ShowModalForm(ParcInput, *s); });
    mainWindow.SetFormOpener("TParcKiosztGraph", [s] { ui::ShowModalForm(ParcKiosztGraph, *s); });
    mainWindow.SetFormOpener("TGN200914", [s] { ui::ShowModalForm(GN200914, *s); });
    // The three chart keys open the same area chart, grouped by owners, land uses or settlements.
    mainWindow.SetFormOpener("grafikon:1", [s] { ShowAreaChart(*s, AreaChart::Owners); });
    mainWindow.SetFormOpener("grafikon:2", [s] { ShowAreaChart(*s, AreaChart::LandUses); });
    mainWindow.SetFormOpener("grafikon:3", [s] { ShowAreaChart(*s, AreaChart::Settlements); });
    mainWindow.SetFormOpener("TGazdNaploValaszto",
                             [s] { ui::ShowModalForm(GazdNaploValaszto, *s); });
    // The spray log goes through OpenSprayLogConditions rather than ShowModalForm; that function
    // can also give the conditions form a project file.
    mainWindow.SetFormOpener("Tpermnaploszuk", [s] { OpenSprayLogConditions(*s); });
}

// The checksums of the versions of a layout shipped before the current one: a file that
// is one of them is replaced at start-up; any other file is the user's and is kept.
void RegisterReportLayouts() {
    // A file with two checksums has had two earlier shipped versions, and a file matching either
    // of them counts as shipped.
    report::RegisterShippedLayouts(
        "reports",
        {{"GN06MuvAdatok.rav",
          {"0962a8ddd746eb47b346e34b5721c2144b20f2d95b0c25de458c88651c2a5aed",   // version 1
           "42c1ef02cca70f39107f6e76b4827beb0cbc20712fb94112b3a8c3c022c4ac52"}}, // version 2
         {"09GN07MuvAdatok.rav",
          {"09e4c68576e8a35bd1954c0550faa221461bc739a3e0ea285955050665b0df68",   // version 1
           "0fff5108cd3038db733556ebc2c8183ecc1e31005f634129808de5bd7ce3faba"}}, // version 2
         {"09GN11Ontozes.rav",
          {"b73c8044541cc0e3ef8c558d4564c2c2da12c008eb4aed5623d63b7988f38a7c"}}, // version 1
         {"GN09Ontozes.rav",
          {"f49a6dd80bb7eb250a730b29bbac558d4b6eb09f72e5f91036b7cc0a00f80397"}}, // version 1
         {"09GN02SzParcellak.rav",
          {"50ddc7acb6058bb2ae5a0749a1b9ac2aa1060d4467b338b37f84c8a37f32ef5d"}}, // version 1
         {"09GN03UParcellak.rav",
          {"5155525313a1c19db7737d22e900db1c76f07fcd827ab9443bff95b305da4b36"}}, // version 1
         {"Permetnaplo.rav",
          {"9b1c7629aab78195b878c24718d6cfd3f5a84f2860ca70124bab323a6d7c740b",   // version 1
           "f7c92453fb4ef21630004f77d83abf4bae3f787ec830e9505b0451c7ba5efe4d"}}, // version 2
         {"PermetnaploM.rav",
          {"9515f9236da549500844b06b93ad19c1e01f1290e3efd4439cb17881f4158c30"}}, // version 1
         {"GN08Permetez.rav",
          {"44aca24c1a3b87ab5e6c7f7de17f510e4bebc01b1720eef10d0b9f750481e1de"}}, // version 1
         {"09GN10Permetez.rav",
          {"cd1c1bdfd0f67e192600db53a92d08a6113e2e5bc1bb493b2e112c65e9069264"}}}); // version 1
}
