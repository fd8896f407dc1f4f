// The dialog service with the toolkit's own dialogs on an off-screen display: what a dialog
// is set up with, and that every way of closing it answers the page exactly once.
#include "framework/qt/dialog_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <optional>

#include "../../host/temp_folder.h"
#include "offscreen_dialogs.h"

namespace {

using fw::Json;

using testing_support::waitForDialog;

struct Reply {
    int count = 0;
    bool ok = false;
    Json value;
};

class DialogServiceTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensureOffscreenApplication(); }
    // No dialog of one test is left for the next to find.
    void TearDown() override {
        testing_support::closeDialogs();
    }

    // Calls the service as the framework would; the replies land in `reply`.
    bool call(const std::string& command, Json args) {
        fw::CommandCall c{command, std::move(args), "main", fw::AppHandle(),
                          fw::Responder([this](bool ok, const Json& value) {
                              ++reply.count;
                              reply.ok = ok;
                              reply.value = value;
                          })};
        return service.handle(c);
    }
    void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    fw::DialogService service;
    Reply reply;
};

const Json kJsonFilter = Json::parse(R"([{"name":"Perfil da projeção","extensions":["json"]}])");

TEST_F(DialogServiceTest, theSaveDialogProposesTheNameInTheHomeFolderWithTheFilterAndAnswersThePath) {
    ASSERT_TRUE(call("save", {{"options", {{"defaultPath", "Configuração Sala.json"}, {"filters", kJsonFilter}}}}));
    auto* dialog = waitForDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Perfil da projeção (*.json)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("json"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(reply.count, 0);

    const QString chosen = QDir::home().absoluteFilePath(QStringLiteral("Configuração Sala.json"));
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, chosen.toStdString());
}

TEST_F(DialogServiceTest, theOpenDialogStartsInTheFolderOfTheDefaultPathAndAsksForOneExistingFile) {
    testing_support::TempFolder folder;
    const auto file = folder.write("perfil.json", "{}");
    ASSERT_TRUE(call("open", {{"options", {{"multiple", false}, {"filters", kJsonFilter}, {"defaultPath", file.string()}}}}));
    auto* dialog = waitForDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.path().string());
    dialog->selectFile(QString::fromStdString(file.string()));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_EQ(reply.value, file.string());
}

TEST_F(DialogServiceTest, severalFilesComeAsAList) {
    testing_support::TempFolder folder;
    const auto a = folder.write("a.json"), b = folder.write("b.json");
    ASSERT_TRUE(call("open", {{"options", {{"multiple", true}, {"defaultPath", folder.path().string()}}}}));
    auto* dialog = waitForDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("\"a.json\" \"b.json\""));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    settle();
    ASSERT_EQ(reply.count, 1);
    EXPECT_EQ(reply.value, (Json{a.string(), b.string()}));
}

TEST_F(DialogServiceTest, aCancelledDialogAnswersNullOnce) {
    ASSERT_TRUE(call("save", {{"options", {{"defaultPath", "x.json"}}}}));
    auto* dialog = waitForDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_TRUE(reply.ok);
    EXPECT_TRUE(reply.value.is_null());
}

TEST_F(DialogServiceTest, aDialogDestroyedWithoutAnAnswerStillAnswersNull) {
    ASSERT_TRUE(call("open", Json::object()));
    auto* dialog = waitForDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    delete dialog;
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_TRUE(reply.value.is_null());
}

TEST_F(DialogServiceTest, theMessageBoxShowsTheTextWithItsKindAndAnswersWhenClosed) {
    ASSERT_TRUE(call("message", {{"message", "Gravado."}, {"title", "Vadrel"}, {"kind", "error"}}));
    auto* box = waitForDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Gravado."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Vadrel"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(reply.count, 0);
    box->accept();
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_TRUE(reply.value.is_null());
}

TEST_F(DialogServiceTest, malformedOptionsAreRefusedWithoutADialog) {
    ASSERT_TRUE(call("open", {{"options", {{"filters", "json"}}}}));
    settle();
    EXPECT_EQ(reply.count, 1);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "invalid args `filters` for command `open`: expected a list of {name, extensions}");
    EXPECT_EQ(waitForDialog<QFileDialog>(200), nullptr);
}

TEST_F(DialogServiceTest, unknownCommandsAreLeftToTheFramework) {
    EXPECT_FALSE(call("ask", Json::object()));
    // Not answered by the service; the framework's own refusal is the call's only answer.
    EXPECT_EQ(reply.count, 1);
    EXPECT_EQ(reply.value, Json(std::string(fw::kNoAnswer)));
}

}  // namespace
