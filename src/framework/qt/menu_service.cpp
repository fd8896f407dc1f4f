#include "menu_service.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <limits>

#include "accelerator.h"
#include "app_window.h"
#include "qt_windows.h"

namespace fw::detail {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

const char* kindName(int kind) {
    static const char* names[] = {"Menu", "Submenu", "MenuItem", "Check", "Predefined"};
    return names[kind];
}

std::string optionText(const Json& options, const char* key) {
    auto it = options.find(key);
    return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

MenuService::~MenuService() = default;

Result<void> MenuService::start(const AppHandle& app) {
    if (m_windows.find) return {};
    const auto* windows = app.state<QtWindows>();
    if (!windows) return error("the menu service needs the Qt backend");
    m_windows.find = windows->find;
    m_windows.deliver = [backend = app.backend()](const std::string& label, const std::string& event,
                                                  const Json& payload) { (void)backend->emit(event, payload, label); };
    return {};
}

// The commands on an entry, with the entries each one is for.
struct MenuService::Op {
    enum class Takes { Container, Menu, Item };
    const char* name;
    Takes takes;
    Result<Json> (*run)(MenuService& self, const CommandCall& call, Entry& e);
};

const MenuService::Op* MenuService::findOp(std::string_view name) {
    using T = Op::Takes;
    static const Op ops[] = {
        {"append", T::Container, [](MenuService& self, const CommandCall& c, Entry& e) { return self.append(c, e); }},
        {"items", T::Container, [](MenuService& self, const CommandCall&, Entry& e) { return self.items(e); }},
        {"remove_at", T::Container,
         [](MenuService& self, const CommandCall& c, Entry& e) { return self.removeAt(c, e); }},
        {"set_as_app_menu", T::Menu,
         [](MenuService& self, const CommandCall& c, Entry& e) { return self.setAsAppMenu(c, e); }},
        {"set_enabled", T::Item, [](MenuService&, const CommandCall& c, Entry& e) { return setEnabled(c, e); }},
        {"set_checked", T::Item, [](MenuService&, const CommandCall& c, Entry& e) { return setChecked(c, e); }},
        {"set_text", T::Item, [](MenuService&, const CommandCall& c, Entry& e) { return setText(c, e); }},
        {"set_accelerator", T::Item,
         [](MenuService&, const CommandCall& c, Entry& e) { return setAccelerator(c, e); }},
    };
    for (const Op& op : ops)
        if (name == op.name) return &op;
    return nullptr;
}

bool MenuService::handle(CommandCall& call) {
    if (call.command != "new" && !findOp(call.command)) return false;
    auto reply = run(call);
    if (reply) call.responder.resolve(reply.value());
    else call.responder.reject(reply.error());
    return true;
}

Result<MenuService::Entry*> MenuService::entryArg(const CommandCall& call, std::string_view key) {
    auto rid = intArg(call, key, 0, std::numeric_limits<int>::max());
    if (!rid) return error(rid.error());
    auto it = m_entries.find(*rid);
    // Another window's entries are not there for this one.
    if (it == m_entries.end() || it->second.owner != call.window)
        return error("menu entry " + std::to_string(*rid) + " not found");
    return &it->second;
}

Result<Json> MenuService::run(const CommandCall& call) {
    if (call.command == "new") return create(call);
    const Op* op = findOp(call.command);
    auto target = entryArg(call, "rid");
    if (!target) return error(target.error());
    Entry& e = **target;
    switch (op->takes) {
        case Op::Takes::Container:
            if (e.kind != Kind::Menu && e.kind != Kind::Submenu) return error("menu entry " + e.id + " holds no items");
            break;
        case Op::Takes::Menu:
            if (e.kind != Kind::Menu) return error("only a menu can be the menu bar");
            break;
        case Op::Takes::Item:
            if (e.kind == Kind::Menu) return error("a menu bar has no " + call.command.substr(4));
            break;
    }
    return op->run(*this, call, e);
}

Result<Json> MenuService::setEnabled(const CommandCall& call, Entry& e) {
    auto on = boolArg(call, "enabled");
    if (!on) return error(on.error());
    e.action->setEnabled(*on);
    if (e.menu) e.menu->setEnabled(*on);
    return Json(nullptr);
}

Result<Json> MenuService::setChecked(const CommandCall& call, Entry& e) {
    if (e.kind != Kind::Check) return error("menu entry " + e.id + " is not a check item");
    auto on = boolArg(call, "checked");
    if (!on) return error(on.error());
    e.action->setChecked(*on);
    return Json(nullptr);
}

Result<Json> MenuService::setText(const CommandCall& call, Entry& e) {
    auto text = stringArg(call, "text");
    if (!text) return error(text.error());
    if (e.menu) e.menu->setTitle(qs(*text));
    e.action->setText(qs(*text));
    return Json(nullptr);
}

// A text, or null to remove it.
Result<Json> MenuService::setAccelerator(const CommandCall& call, Entry& e) {
    if (e.kind != Kind::Item && e.kind != Kind::Check) return error("menu entry " + e.id + " takes no accelerator");
    const Json value = call.args.value("accelerator", Json(nullptr));
    if (value.is_null()) {
        e.action->setShortcut({});
        return Json(nullptr);
    }
    if (!value.is_string()) return error(argumentError(call.command, "accelerator", "expected a string or null"));
    auto keys = parseAccelerator(value.get<std::string>());
    if (!keys) return error(keys.error());
    e.action->setShortcut(*keys);
    return Json(nullptr);
}

Result<Json> MenuService::create(const CommandCall& call) {
    auto kindText = stringArg(call, "kind");
    if (!kindText) return error(kindText.error());
    const Json options = call.args.value("options", Json::object());
    if (!options.is_object()) return error(argumentError(call.command, "options", "expected an object"));

    Entry e;
    e.owner = call.window;
    e.id = optionText(options, "id");
    const QString text = qs(optionText(options, "text"));
    const auto enabledFlag = flagField(call.command, options, "enabled", true);
    if (!enabledFlag) return error(enabledFlag.error());
    const bool enabled = *enabledFlag;
    const auto checked = flagField(call.command, options, "checked", false);
    if (!checked) return error(checked.error());
    const int rid = m_next;

    if (*kindText == "Menu" || *kindText == "Submenu") {
        e.kind = *kindText == "Menu" ? Kind::Menu : Kind::Submenu;
        e.menu = std::make_unique<QMenu>(text);
        e.action = e.menu->menuAction();
        e.action->setEnabled(enabled);
        e.menu->setEnabled(enabled);
    } else if (*kindText == "MenuItem" || *kindText == "Check") {
        e.kind = *kindText == "Check" ? Kind::Check : Kind::Item;
        if (e.id.empty()) return error(argumentError(call.command, "options", "an item needs an id"));
        // The shortcut first: a refused one creates nothing.
        QKeySequence keys;
        if (auto it = options.find("accelerator"); it != options.end() && !it->is_null()) {
            if (!it->is_string())
                return error(argumentError(call.command, "accelerator", "expected a string or null"));
            auto parsed = parseAccelerator(it->get<std::string>());
            if (!parsed) return error(parsed.error());
            keys = *parsed;
        }
        e.action = new QAction(text, m_actions.get());
        e.action->setShortcut(keys);
        e.action->setEnabled(enabled);
        if (e.kind == Kind::Check) {
            e.action->setCheckable(true);
            e.action->setChecked(*checked);
        }
        const std::string owner = e.owner;
        const std::string id = e.id;
        QObject::connect(e.action, &QAction::triggered, m_actions.get(), [this, owner, id] {
            if (m_windows.deliver) m_windows.deliver(owner, kEvent, Json(id));
        });
    } else if (*kindText == "Predefined") {
        e.kind = Kind::Predefined;
        const std::string item = optionText(options, "item");
        e.action = new QAction(text, m_actions.get());
        if (item == "Separator") {
            e.action->setSeparator(true);
        } else if (item == "About") {
            const Json about = options.value("about", Json::object());
            const std::string name = about.is_object() ? optionText(about, "name") : std::string();
            const std::string version = about.is_object() ? optionText(about, "version") : std::string();
            const std::string comments = about.is_object() ? optionText(about, "comments") : std::string();
            if (text.isEmpty()) e.action->setText(qs("About " + name));
            QString body = qs(name);
            if (!version.empty()) body += QLatin1Char(' ') + qs(version);
            if (!comments.empty()) body += QStringLiteral("\n\n") + qs(comments);
            const std::string owner = e.owner;
            QAction* action = e.action;
            QObject::connect(action, &QAction::triggered, m_actions.get(), [this, owner, action, body] {
                showAbout(owner, action->text(), body);
            });
        } else {
            delete e.action;
            return error("unknown predefined menu item `" + item + "`");
        }
        e.id = item;
    } else {
        return error(argumentError(call.command, "kind", "unknown menu entry kind `" + *kindText + "`"));
    }
    m_byAction[e.action] = rid;
    m_entries.emplace(rid, std::move(e));
    ++m_next;
    return Json(rid);
}

bool MenuService::holds(const Entry& container, const Entry& item) const {
    if (&container == &item) return true;
    if (!item.menu) return false;
    for (QAction* a : item.menu->actions()) {
        auto it = m_byAction.find(a);
        if (it != m_byAction.end() && holds(container, m_entries.at(it->second))) return true;
    }
    return false;
}

Result<Json> MenuService::append(const CommandCall& call, Entry& container) {
    const Json list = call.args.value("items", Json(nullptr));
    if (!list.is_array()) return error(argumentError(call.command, "items", "expected a list of resource ids"));
    std::vector<Entry*> items;
    for (const Json& rid : list) {
        // Only a whole number an entry can have: any other is no entry, never a cast.
        const bool whole = rid.is_number_integer() && rid >= 0 && rid <= std::numeric_limits<int>::max();
        auto it = whole ? m_entries.find(rid.get<int>()) : m_entries.end();
        if (it == m_entries.end() || it->second.owner != call.window)
            return error("menu entry " + rid.dump() + " not found");
        Entry& item = it->second;
        if (item.kind == Kind::Menu) return error("a menu bar cannot go into another menu");
        if (holds(container, item)) return error("a submenu cannot go into itself");
        items.push_back(&item);
    }
    for (Entry* item : items) container.menu->addAction(item->action);
    syncBar(container);
    return Json(nullptr);
}

Result<Json> MenuService::items(const Entry& container) const {
    Json list = Json::array();
    for (QAction* a : container.menu->actions()) {
        auto it = m_byAction.find(a);
        if (it == m_byAction.end()) continue;
        const Entry& e = m_entries.at(it->second);
        Json row{{"rid", it->second}, {"id", e.id}, {"kind", kindName(static_cast<int>(e.kind))},
                 {"text", a->text().toStdString()}, {"enabled", a->isEnabled()}};
        if (e.kind == Kind::Check) row["checked"] = a->isChecked();
        if (e.kind == Kind::Item || e.kind == Kind::Check)
            row["accelerator"] = a->shortcut().isEmpty() ? Json(nullptr)
                                                         : Json(a->shortcut().toString(QKeySequence::PortableText).toStdString());
        list.push_back(std::move(row));
    }
    return list;
}

Result<Json> MenuService::removeAt(const CommandCall& call, Entry& container) {
    auto position = numberArg(call, "position");
    if (!position) return error(position.error());
    const auto actions = container.menu->actions();
    const double p = *position;
    if (p < 0 || p >= static_cast<double>(actions.size()) || p != static_cast<double>(static_cast<qsizetype>(p)))
        return error("no menu entry at position " + Json(p).dump());
    QAction* removed = actions[static_cast<qsizetype>(p)];
    container.menu->removeAction(removed);
    syncBar(container);
    // An item that no menu holds any more is freed, so menus rebuilt often do not pile up
    // entries; the answer names it, so the page forgets its action too. Submenus stay.
    const auto it = m_byAction.find(removed);
    if (it == m_byAction.end() || !removed->associatedObjects().isEmpty()) return Json(nullptr);
    const int rid = it->second;
    Entry& entry = m_entries.at(rid);
    if (entry.menu) return Json(nullptr);
    const std::string id = entry.id;
    m_byAction.erase(it);
    m_entries.erase(rid);
    delete removed;
    return Json(id);
}

Result<Json> MenuService::setAsAppMenu(const CommandCall& call, Entry& menu) {
    QMainWindow* window = m_windows.find ? m_windows.find(call.window) : nullptr;
    if (!window) return error("window not found: " + call.window);
    // A bar built before by another menu of this window stops following it.
    for (auto& [rid, e] : m_entries)
        if (e.bar && e.bar->parent() == window) e.bar = nullptr;
    auto* bar = new QMenuBar(window);
    menu.bar = bar;
    syncBar(menu);
    // Not hidden, and filled, so the window can tell the bar's height when it takes it.
    bar->show();
    // A window of ours keeps its inner size: the bar sits above the page, as a frame's would.
    if (auto* own = dynamic_cast<AppWindow*>(window)) own->setMenuBarKeepingInnerSize(bar);
    else window->setMenuBar(bar);  // the window deletes the bar it had
    return Json(nullptr);
}

void MenuService::syncBar(Entry& menu) {
    if (!menu.bar) return;
    menu.bar->clear();
    menu.bar->addActions(menu.menu->actions());
}

void MenuService::showAbout(const std::string& owner, const QString& title, const QString& text) {
    QMainWindow* window = m_windows.find ? m_windows.find(owner) : nullptr;
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace fw::detail
