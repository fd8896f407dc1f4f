#include "framework/qt/menu_service.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <map>
#include <memory>
#include <vector>

namespace {

using fw::Json;
using fw::detail::MenuService;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "menu_service_test";
    static char* argv[] = {name, nullptr};
    // Menus and windows need no screen to be built and chosen from.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct Delivery {
    std::string label, event;
    Json payload;
};

struct Reply {
    bool ok = false;
    Json value;
};

class MenuServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        m_windows["main"] = std::make_unique<QMainWindow>();
        m_windows["projection"] = std::make_unique<QMainWindow>();
        MenuService::Windows w;
        w.find = [this](std::string_view label) -> QMainWindow* {
            auto it = m_windows.find(std::string(label));
            return it == m_windows.end() ? nullptr : it->second.get();
        };
        w.deliver = [this](const std::string& label, const std::string& event, const Json& payload) {
            m_delivered.push_back({label, event, payload});
        };
        m_service = std::make_unique<MenuService>(std::move(w));
    }

    Reply call(const std::string& op, Json args, const std::string& window = "main") {
        Reply reply;
        bool answered = false;
        fw::CommandCall c{op, std::move(args), window, fw::AppHandle(), fw::Responder([&](bool ok, const Json& v) {
                              reply = {ok, v};
                              answered = true;
                          })};
        EXPECT_TRUE(m_service->handle(c)) << op;
        EXPECT_TRUE(answered) << op;
        return reply;
    }

    int create(const std::string& kind, Json options, const std::string& window = "main") {
        Reply r = call("new", {{"kind", kind}, {"options", std::move(options)}}, window);
        EXPECT_TRUE(r.ok) << r.value.dump();
        return r.ok ? r.value.get<int>() : 0;
    }

    Json items(int rid) {
        Reply r = call("items", {{"rid", rid}});
        EXPECT_TRUE(r.ok) << r.value.dump();
        return r.value;
    }

    QMenuBar* barOf(const std::string& label) { return m_windows[label]->findChild<QMenuBar*>(); }

    std::map<std::string, std::unique_ptr<QMainWindow>> m_windows;
    std::vector<Delivery> m_delivered;
    std::unique_ptr<MenuService> m_service;
};

TEST_F(MenuServiceTest, buildsTheMenuBarOfTheCallingWindowWithItsSubmenus) {
    const int save = create("MenuItem", {{"id", "projCfgSave"}, {"text", "Gravar"}, {"accelerator", "CmdOrCtrl+S"}});
    const int sep = create("Predefined", {{"item", "Separator"}});
    const int grid = create("Check", {{"id", "projTest"}, {"text", "Grelha"}, {"enabled", false}});
    const int file = create("Submenu", {{"text", "Configuração"}});
    const int view = create("Submenu", {{"text", "Ver"}});
    const int bar = create("Menu", Json::object());
    ASSERT_TRUE(call("append", {{"rid", file}, {"items", {save, sep, grid}}}).ok);
    ASSERT_TRUE(call("append", {{"rid", bar}, {"items", {file, view}}}).ok);
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);

    QMenuBar* menuBar = barOf("main");
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(barOf("projection"), nullptr);
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text(), QString::fromUtf8("Configuração"));
    EXPECT_EQ(menuBar->actions()[1]->text(), QStringLiteral("Ver"));

    const Json rows = items(file);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Json{{"rid", save}, {"id", "projCfgSave"}, {"kind", "MenuItem"}, {"text", "Gravar"},
                             {"enabled", true}, {"accelerator", "Ctrl+S"}}));
    EXPECT_EQ(rows[1]["kind"], "Predefined");
    EXPECT_EQ(rows[2], (Json{{"rid", grid}, {"id", "projTest"}, {"kind", "Check"}, {"text", "Grelha"},
                             {"enabled", false}, {"checked", false}, {"accelerator", nullptr}}));
    EXPECT_TRUE(menuBar->actions()[0]->menu()->actions()[1]->isSeparator());
}

TEST_F(MenuServiceTest, aChosenItemSendsItsIdToItsOwnWindowOnly) {
    const int save = create("MenuItem", {{"id", "projCfgSave"}, {"text", "Gravar"}});
    const int check = create("Check", {{"id", "themeDark"}, {"text", "Escuro"}});
    const int file = create("Submenu", {{"text", "Configuração"}});
    ASSERT_TRUE(call("append", {{"rid", file}, {"items", {save, check}}}).ok);
    // Reach the actions the way a user does: through the window's bar and the submenu.
    const int bar = create("Menu", Json::object());
    ASSERT_TRUE(call("append", {{"rid", bar}, {"items", {file}}}).ok);
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    QMenu* sub = barOf("main")->actions()[0]->menu();
    sub->actions()[0]->trigger();
    sub->actions()[1]->trigger();

    ASSERT_EQ(m_delivered.size(), 2u);
    EXPECT_EQ(m_delivered[0].label, "main");
    EXPECT_EQ(m_delivered[0].event, "fw://menu");
    EXPECT_EQ(m_delivered[0].payload, Json("projCfgSave"));
    EXPECT_EQ(m_delivered[1].payload, Json("themeDark"));
    EXPECT_EQ(items(file)[1]["checked"], true);
}

TEST_F(MenuServiceTest, changesStatesTextsAndShortcuts) {
    const int item = create("MenuItem", {{"id", "projSwap"}, {"text", "Trocar"}});
    const int check = create("Check", {{"id", "projDebug"}, {"text", "Contornos"}});
    const int sub = create("Submenu", {{"text", "Projetar em"}});
    const int top = create("Submenu", {{"text", "Projeção"}});
    ASSERT_TRUE(call("append", {{"rid", top}, {"items", {item, check, sub}}}).ok);

    EXPECT_TRUE(call("set_enabled", {{"rid", item}, {"enabled", false}}).ok);
    EXPECT_TRUE(call("set_enabled", {{"rid", sub}, {"enabled", false}}).ok);
    EXPECT_TRUE(call("set_checked", {{"rid", check}, {"checked", true}}).ok);
    EXPECT_TRUE(call("set_text", {{"rid", item}, {"text", "Trocar os ecrãs"}}).ok);
    EXPECT_TRUE(call("set_accelerator", {{"rid", item}, {"accelerator", "CmdOrCtrl+T"}}).ok);
    Json rows = items(top);
    EXPECT_EQ(rows[0]["enabled"], false);
    EXPECT_EQ(rows[0]["text"], "Trocar os ecrãs");
    EXPECT_EQ(rows[0]["accelerator"], "Ctrl+T");
    EXPECT_EQ(rows[1]["checked"], true);
    EXPECT_EQ(rows[2]["enabled"], false);

    EXPECT_TRUE(call("set_accelerator", {{"rid", item}, {"accelerator", nullptr}}).ok);
    EXPECT_EQ(items(top)[0]["accelerator"], nullptr);
}

struct Refusal {
    const char* what;
    const char* op;
    const char* expected;  // part of the error text
};

class MenuServiceRefusalTest : public MenuServiceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MenuServiceRefusalTest, refusesWithAnError) {
    const int item = create("MenuItem", {{"id", "quit"}, {"text", "Sair"}});
    const int sub = create("Submenu", {{"text", "Configuração"}});
    const int inner = create("Submenu", {{"text", "Tema"}});
    const int bar = create("Menu", Json::object());
    ASSERT_TRUE(call("append", {{"rid", sub}, {"items", {inner}}}).ok);
    const std::map<std::string, std::pair<Json, std::string>> cases = {
        {"unknown rid", {{{"rid", 999}, {"enabled", true}}, "main"}},
        {"other window", {{{"rid", item}, {"enabled", true}}, "projection"}},
        {"check on plain item", {{{"rid", item}, {"checked", true}}, "main"}},
        {"items of an item", {{{"rid", item}}, "main"}},
        {"out of range", {{{"rid", sub}, {"position", 1}}, "main"}},
        {"negative position", {{{"rid", sub}, {"position", -1}}, "main"}},
        {"into itself", {{{"rid", inner}, {"items", {inner}}}, "main"}},
        {"into its own child", {{{"rid", inner}, {"items", {sub}}}, "main"}},
        {"menu into menu", {{{"rid", sub}, {"items", {bar}}}, "main"}},
        {"bar from submenu", {{{"rid", sub}}, "main"}},
        {"bad accelerator", {{{"rid", item}, {"accelerator", "Hyper+Q"}}, "main"}},
    };
    const Refusal& p = GetParam();
    const auto& [args, window] = cases.at(p.what);
    const Reply r = call(p.op, args, window);
    ASSERT_FALSE(r.ok) << p.what;
    EXPECT_NE(r.value.get<std::string>().find(p.expected), std::string::npos) << r.value.dump();
    EXPECT_EQ(items(sub).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuServiceRefusalTest,
    ::testing::Values(Refusal{"unknown rid", "set_enabled", "not found"},
                      Refusal{"other window", "set_enabled", "not found"},
                      Refusal{"check on plain item", "set_checked", "not a check item"},
                      Refusal{"items of an item", "items", "holds no items"},
                      Refusal{"out of range", "remove_at", "no menu entry at position"},
                      Refusal{"negative position", "remove_at", "no menu entry at position"},
                      Refusal{"into itself", "append", "cannot go into itself"},
                      Refusal{"into its own child", "append", "cannot go into itself"},
                      Refusal{"menu into menu", "append", "cannot go into another menu"},
                      Refusal{"bar from submenu", "set_as_app_menu", "only a menu"},
                      Refusal{"bad accelerator", "set_accelerator", "invalid accelerator"}));

TEST_F(MenuServiceTest, anItemWithARefusedShortcutIsNotCreated) {
    const Reply refused = call("new", {{"kind", "MenuItem"}, {"options", {{"id", "x"}, {"text", "X"}, {"accelerator", "Ctrl+Nope"}}}});
    ASSERT_FALSE(refused.ok);
    EXPECT_NE(refused.value.get<std::string>().find("invalid accelerator"), std::string::npos);
    // The same item without the shortcut is made, and is the first entry there is.
    const int item = create("MenuItem", {{"id", "x"}, {"text", "X"}});
    const int sub = create("Submenu", {{"text", "S"}});
    ASSERT_TRUE(call("append", {{"rid", sub}, {"items", {item}}}).ok);
    EXPECT_EQ(items(sub).size(), 1u);
    EXPECT_EQ(item, 1);
}

TEST_F(MenuServiceTest, aStateOptionThatIsNotABooleanIsRefusedAndCreatesNothing) {
    const std::vector<std::pair<std::string, Json>> cases = {
        {"MenuItem", {{"id", "a"}, {"text", "A"}, {"enabled", "yes"}}},
        {"Check", {{"id", "b"}, {"text", "B"}, {"checked", 1}}},
        {"Check", {{"id", "c"}, {"text", "C"}, {"enabled", nullptr}}},
        {"Submenu", {{"text", "D"}, {"enabled", Json::array()}}},
    };
    for (const auto& [kind, options] : cases) {
        const Reply r = call("new", {{"kind", kind}, {"options", options}});
        ASSERT_FALSE(r.ok) << options.dump();
        EXPECT_NE(r.value.get<std::string>().find("expected a boolean"), std::string::npos) << r.value.dump();
    }
    // Nothing was numbered: the next entry is the first.
    EXPECT_EQ(create("MenuItem", {{"id", "x"}, {"text", "X"}, {"enabled", false}, {"checked", true}}), 1);
}

TEST_F(MenuServiceTest, removeAtTakesTheEntryAtThatPositionAndTheBarFollows) {
    const int a = create("Submenu", {{"text", "A"}});
    const int b = create("Submenu", {{"text", "B"}});
    const int c = create("Submenu", {{"text", "C"}});
    const int bar = create("Menu", Json::object());
    ASSERT_TRUE(call("append", {{"rid", bar}, {"items", {a, b, c}}}).ok);
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    ASSERT_TRUE(call("remove_at", {{"rid", bar}, {"position", 1}}).ok);

    const Json rows = items(bar);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["rid"], a);
    EXPECT_EQ(rows[1]["rid"], c);
    ASSERT_EQ(barOf("main")->actions().size(), 2);
    EXPECT_EQ(barOf("main")->actions()[1]->text(), QStringLiteral("C"));

    // A removed submenu stays and can be appended again.
    ASSERT_TRUE(call("append", {{"rid", bar}, {"items", {b}}}).ok);
    EXPECT_EQ(barOf("main")->actions()[2]->text(), QStringLiteral("B"));
}

TEST_F(MenuServiceTest, anItemNoMenuHoldsAfterRemoveAtIsFreedAndNamed) {
    const int shared = create("MenuItem", {{"id", "shared"}, {"text", "Em dois"}});
    const int single = create("Check", {{"id", "single"}, {"text", "Só aqui"}});
    const int one = create("Submenu", {{"text", "Um"}});
    const int two = create("Submenu", {{"text", "Dois"}});
    ASSERT_TRUE(call("append", {{"rid", one}, {"items", {shared, single}}}).ok);
    ASSERT_TRUE(call("append", {{"rid", two}, {"items", {shared}}}).ok);

    // Still in the other submenu: kept, and the answer names nothing.
    const Reply kept = call("remove_at", {{"rid", one}, {"position", 0}});
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(kept.value, nullptr);
    EXPECT_TRUE(call("set_enabled", {{"rid", shared}, {"enabled", false}}).ok);

    const Reply freed = call("remove_at", {{"rid", one}, {"position", 0}});
    ASSERT_TRUE(freed.ok);
    EXPECT_EQ(freed.value, Json("single"));
    EXPECT_FALSE(call("set_checked", {{"rid", single}, {"checked", true}}).ok);
    EXPECT_TRUE(items(one).empty());
    EXPECT_EQ(items(two).size(), 1u);
}

TEST_F(MenuServiceTest, theAboutItemIsHandledByTheFrameworkAndSendsNothing) {
    const int about = create("Predefined", {{"item", "About"},
                                            {"text", "Acerca do Vadrel Pralvedor"},
                                            {"about", {{"name", "Vadrel Pralvedor"}, {"version", "1.2.0"}}}});
    const int sub = create("Submenu", {{"text", "Ajuda"}});
    ASSERT_TRUE(call("append", {{"rid", sub}, {"items", {about}}}).ok);
    EXPECT_EQ(items(sub)[0]["text"], "Acerca do Vadrel Pralvedor");
    const int bar = create("Menu", Json::object());
    ASSERT_TRUE(call("append", {{"rid", bar}, {"items", {sub}}}).ok);
    ASSERT_TRUE(call("set_as_app_menu", {{"rid", bar}}).ok);
    barOf("main")->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_TRUE(m_delivered.empty());
    auto* box = m_windows["main"]->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Vadrel Pralvedor 1.2.0"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Acerca do Vadrel Pralvedor"));
    const Reply unknown = call("new", {{"kind", "Predefined"}, {"options", {{"item", "Quit"}}}});
    EXPECT_FALSE(unknown.ok);
}

TEST_F(MenuServiceTest, leavesUnknownCommandsToTheFramework) {
    fw::CommandCall c{"popup", Json::object(), "main", fw::AppHandle(), fw::Responder([](bool, const Json&) {})};
    EXPECT_FALSE(m_service->handle(c));
}

// An entry named by anything but a whole number an entry can have is refused, never cast.
TEST_F(MenuServiceTest, malformedEntryNumbersAreRefusedWithTheArgumentError) {
    const int menu = create("Submenu", {{"text", "Ficheiro"}});
    const std::string pre = "invalid args `rid` for command `set_enabled`: ";
    const std::pair<Json, std::string> rows[] = {
        {Json(nullptr), pre + "command set_enabled missing required key rid"},
        {Json("1"), pre + "invalid type: expected a number"},
        {Json(1.5), pre + "invalid value: expected an integer"},
        {Json(-1), pre + "out of range: expected a number from 0 to 2147483647"},
        {Json(1e300), pre + "out of range: expected a number from 0 to 2147483647"},
        {Json(4294967296.0 + menu), pre + "out of range: expected a number from 0 to 2147483647"},
    };
    for (const auto& [rid, text] : rows) {
        Json args{{"enabled", false}};
        if (!rid.is_null()) args["rid"] = rid;
        const Reply r = call("set_enabled", args);
        EXPECT_FALSE(r.ok) << rid.dump();
        EXPECT_EQ(r.value, Json(text)) << rid.dump();
    }
    // Items of a list: a huge or fractional number is no entry.
    for (const Json& item : {Json(1e300), Json(4294967296.0 + menu), Json(-1), Json("x")}) {
        const Reply r = call("append", {{"rid", menu}, {"items", {item}}});
        EXPECT_FALSE(r.ok) << item.dump();
        EXPECT_EQ(r.value, Json("menu entry " + item.dump() + " not found")) << item.dump();
    }
    const Reply position = call("remove_at", {{"rid", menu}, {"position", 1e300}});
    EXPECT_FALSE(position.ok);
    EXPECT_TRUE(items(menu).is_array()) << "the entry is still there";
}

}  // namespace
