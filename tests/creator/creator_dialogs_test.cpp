// The creator as a player meets it: AppMain runs on a game thread against a
// loopback server; a player, running as a work procedure of the creator's own
// loops, finds the widgets of whichever dialog is up and has the UI thread
// click and type at their screen positions, and the bytes the server received
// are compared with what the choices must send.
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "creator/creator_dialogs.h"
#include "creator/reroller.h"
#include "creator/roller_app.h"
#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "platform/internal.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event.h"
#include "toolkit/label.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"
#include "tools/data_maker/creator_art.h"
#include "tools/data_maker/game_archives.h"
#include "tools/test_server/loopback_peer.h"

namespace {

using namespace apptest;

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A stats record: values 1 to 10 are 10 to 19, the 32-bit value is 257 (01
// 01 00 00) and the closing 16-bit value is `closing`.
std::vector<uint8_t> record(uint16_t closing, uint8_t first = 10) {
    std::vector<uint8_t> r = {'S'};
    for (uint8_t v = 0; v < 10; ++v) r.push_back(uint8_t(first + v));
    for (uint8_t b : {1, 1, 0, 0}) r.push_back(b);
    r.push_back(uint8_t(closing));
    r.push_back(uint8_t(closing >> 8));
    return r;
}

// The create message as the server must see it.
std::string create(char sex, char digit, const std::string& name) {
    return std::string("C") + sex + digit + "0" + name + std::string(1, '\0') + "S";
}

enum class Act {
    Click,       // the widget `key` of the dialog
    CloseBox,    // the close box of the dialog that shows `key`
    Name,        // type `text` into the name dialog, then its Ok
    NameEnter,   // the same, ended with Enter
    CloseMain,   // the main window closes while the dialog shows `key`
    LookAtBoard, // read what reached the screen of the board that holds `key`
    ReadLabels,  // every label of the dialog that shows `key` shows its whole text
    ReadTips,    // the tooltip numbers and texts of the dialog that shows `key`
};

struct Step {
    Act act;
    int32_t key = 0;
    const char* title = nullptr;  // the text dialogs, found by their title
    std::string text;
};

Step click(int32_t key, const char* title = nullptr) { return {Act::Click, key, title, {}}; }
Step closeBox(int32_t key, const char* title = nullptr) { return {Act::CloseBox, key, title, {}}; }
Step name(const std::string& text) { return {Act::Name, kCreatorNameField, "Enter name", text}; }
Step nameEnter(const std::string& text) { return {Act::NameEnter, kCreatorNameField, "Enter name", text}; }
Step closeMain(int32_t key, const char* title = nullptr) { return {Act::CloseMain, key, title, {}}; }
Step erase() { return click(kCreatorFirstButton, "Character Exists!!"); }
Step cancel() { return click(kCreatorSecondButton, "Character Exists!!"); }
Step invalidOk() { return click(kCreatorFirstButton, "Invalid Name"); }
Step lookAtBoard(int32_t key) { return {Act::LookAtBoard, key, nullptr, {}}; }
Step readQuestion() { return {Act::ReadLabels, kCreatorFirstButton, "Character Exists!!", {}}; }
Step readTips(int32_t key) { return {Act::ReadTips, key, nullptr, {}}; }

constexpr int32_t kFemale = 9000, kMale = 9001;
constexpr int32_t kAccept = 20001, kQuit = 20003, kReroll = 20005;
constexpr int32_t maleColumn(int32_t k) { return 1000 + k; }
constexpr int32_t femaleColumn(int32_t k) { return 1006 + k; }

struct Case {
    const char* what;
    uint16_t closing;  // the record's closing value
    std::vector<Step> steps;
    std::string expected;  // every byte the server receives
    bool mainWindowClosed = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// The palette index at (x, y) of an 8-bit, one-plane PCX file; -1 when the
// file is not one or the point is outside it.
int32_t pcxIndexAt(const std::filesystem::path& path, int32_t x, int32_t y) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr size_t kHeader = 128;
    if (data.size() < kHeader || data[0] != 10 || data[2] != 1 || data[3] != 8 || data[65] != 1) return -1;
    auto word = [&](size_t at) { return int32_t(data[at] | data[at + 1] << 8); };
    const int32_t width = word(8) - word(4) + 1, height = word(10) - word(6) + 1, lineBytes = word(66);
    if (x < 0 || y < 0 || x >= width || y >= height || lineBytes < width) return -1;
    const int64_t wanted = int64_t(y) * lineBytes + x;
    int64_t at = 0;
    for (size_t i = kHeader; i < data.size();) {
        int32_t run = 1;
        if ((data[i] & 0xC0) == 0xC0) {
            run = data[i] & 0x3F;
            if (++i >= data.size()) return -1;
        }
        if (wanted < at + run) return data[i];
        at += run;
        ++i;
    }
    return -1;
}


class CreatorDialogsTest : public AppTest {
public:
    CreatorDialogsTest() { withTestApplication = false; }

    void SetUp() override {
        AppTest::SetUp();
        // The creator's run folder holds its own archive under the game's name.
        std::string error;
        ASSERT_TRUE(datamaker::writeCreatorArchive(folder.string(), &error)) << error;
        resetCreatorState();
        setToolkitTestClock(100000);
        ASSERT_TRUE(peer.listen(0));
        portArgument = "PORT=" + std::to_string(peer.port());
    }
    void TearDown() override {
        resetCreatorState();
        resetCommLink();
        AppTest::TearDown();
    }

    // Game thread: where the widget is; the click itself is the UI thread's.
    void click(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        onUiThread([this, at] {
            moveMouse(at.x, at.y);
            clickMouse(at.x, at.y);
        });
    }

    // The player's hand: pointer and key messages reach the main window's
    // procedure on the thread that owns the window, as the kernel's UI thread
    // gets them, while AppMain runs on a game thread of its own.
    void onUiThread(std::function<void()> action) {
        {
            std::lock_guard lock(actionsMutex);
            actions.push_back(std::move(action));
        }
        ++pendingActions;
        platform::PostMessage(g_MainWindow, kPlayerActs, 0, 0);
    }
    void runUiThread() {
        platform::MSG message;
        while (platform::GetMessage(&message, nullptr, 0, 0) && message.message != kGameEnded) {
            if (message.message != kPlayerActs) {
                platform::DispatchMessage(&message);
                continue;
            }
            std::vector<std::function<void()>> now;
            {
                std::lock_guard lock(actionsMutex);
                now.swap(actions);
            }
            for (auto& action : now) {
                action();
                --pendingActions;
            }
        }
    }

    // The dialog a step acts on, once it is up.
    static CreatorDialogView* dialogFor(const Step& step) {
        CreatorDialogView* view = currentCreatorDialog();
        if (!view || !view->dialog || view->dialog->done || !view->dialog->shell || !view->dialog->shell->IsShown())
            return nullptr;
        if (step.title && std::string(view->title) != step.title) return nullptr;
        return view->find(step.key) ? view : nullptr;
    }

    void act(const Step& step, CreatorDialogView& view) {
        GwWidget* widget = view.find(step.key);
        switch (step.act) {
            case Act::Click:
                click(widget);
                break;
            case Act::CloseBox: {
                GwWidget* box = findWidget(view.dialog->shell->window, [](GwWidget* w) { return w->callback; });
                ASSERT_NE(box, nullptr);
                click(box);
                break;
            }
            case Act::Name:
            case Act::NameEnter:
                onUiThread([this, text = step.text] {
                    for (char c : text) typeChar(uint16_t(uint8_t(c)), 0);
                });
                if (step.act == Act::Name)
                    click(view.find(kCreatorFirstButton));
                else
                    onUiThread([this] { typeChar(GwKey::Enter, 0x1C); });
                break;
            case Act::CloseMain:
                // What the kernel's UI thread does first when the player closes the main window.
                onUiThread([] { ZYNRequestApplicationStop(); });
                break;
            case Act::LookAtBoard:
                // The board is the first widget up from `key` with a backdrop.
                while (widget && !widget->background) widget = widget->parent;
                checkBoard(widget);
                break;
            case Act::ReadLabels:
                checkLabels(view);
                break;
            case Act::ReadTips: {
                // "number: text" of every widget with a tooltip number, in widget order.
                std::vector<std::string> seen;
                std::function<void(GwWidget*)> visit = [&](GwWidget* w) {
                    if (w->helpId)
                        seen.push_back(std::to_string(w->helpId) + ": " +
                                       (w->toolTip ? std::string(w->toolTip->data, size_t(w->toolTip->length))
                                                   : std::string("(no text)")));
                    if (GwPtrList* children = w->GetChildList()) ForEachChild(*children, visit);
                };
                visit(view.dialog->shell);
                tipsSeen.push_back(seen);
                break;
            }
        }
    }

    // Each label's text lies inside its text rect, and its last character
    // reached the window: its cell holds ink on the dialog's ground.
    void checkLabels(const CreatorDialogView& view) {
        const WindowCapture capture;
        int32_t labels = 0;
        std::function<void(GwWidget*)> visit = [&](GwWidget* w) {
            if (auto* label = dynamic_cast<GwLabel*>(w); label && !label->text.IsEmpty()) {
                ++labels;
                const std::string text(label->text.data, size_t(label->text.length));
                const int32_t width = label->text.Width();
                EXPECT_LE(width, label->TextRect().Width()) << text;
                // The last character's cell, left of any trailing blanks.
                const size_t last = text.find_last_not_of(' ');
                label->SelectPort();
                GwRect cell = label->TextRect();
                cell.LocalToGlobal();
                SelectScreenPort();
                const int32_t right = cell.left + label->text.Width() * int32_t(last + 1) / int32_t(text.size());
                std::set<uint32_t> colours;
                for (int32_t y = cell.top; y <= cell.bottom; ++y)
                    for (int32_t x = right - 6; x < right; ++x) colours.insert(capture.at(x, y));
                EXPECT_GE(colours.size(), 2u) << text;
            }
            if (GwPtrList* children = w->GetChildList()) ForEachChild(*children, visit);
        };
        visit(view.dialog->shell);
        EXPECT_EQ(labels, 2);
    }

    // The board's marble and pictures must have reached the window, not only
    // the back buffer: widget-free points show the backdrop's own colours in
    // the palette now in use, and the board as a whole is far from one colour.
    void checkBoard(GwWidget* board) {
        ASSERT_NE(board, nullptr);
        boardLookedAt = true;
        board->SelectPort();
        GwRect r = board->rect;
        r.LocalToGlobal();
        SelectScreenPort();
        ASSERT_EQ(r.Width(), 640);
        ASSERT_EQ(r.Height(), 480);
        // One read of the window for all the points: each read copies all of it.
        const platform::test::WindowImage image = platform::test::ReadWindow(g_MainWindow);
        auto pixel = [&](int32_t x, int32_t y) {
            x += r.left;
            y += r.top;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFFu;
            const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
            return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        };
        const std::filesystem::path backdrop = folder / "nmarble2.pcx";
        for (const auto& [x, y] : {std::pair{20, 100}, {20, 300}, {620, 60}, {620, 300}}) {
            const int32_t index = pcxIndexAt(backdrop, x, y);
            ASSERT_GE(index, 0) << x << "," << y;
            const uint8_t* bgr = g_PaletteColorTable[index];
            const uint32_t expected = uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
            EXPECT_EQ(pixel(x, y), expected) << "board point " << x << "," << y;
        }
        std::set<uint32_t> colours;
        for (int32_t y = 8; y < 480; y += 16)
            for (int32_t x = 8; x < 640; x += 16)
                if (const uint32_t c = pixel(x, y); c != 0xFFFFFFFFu) colours.insert(c);
        EXPECT_GT(colours.size(), 16u);
    }

    // Runs AppMain with the player; the steps are played in order, then the
    // server sends a second record and ends the exchange.
    void play(const std::vector<Step>& steps, uint16_t closing) {
        size_t next = 0;
        int32_t passes = 0;
        bool recordShown = false;
        enum class Server { Connecting, Recorded, Ending, Ended } server = Server::Connecting;
        FunctionWorkProc player([&] {
            RollerApp* app = g_Creator.application;
            Reroller* reroller = app ? app->main : nullptr;
            // A hand that has not finished its last move makes no new one.
            if (!reroller || pendingActions > 0) return;
            if (++passes > kMaxPasses) {
                ZYNRequestApplicationStop();
                return;
            }
            if (server == Server::Connecting) {
                if (!peer.accept(5000)) return;
                peer.send(record(closing));
                server = Server::Recorded;
                return;
            }
            peer.receiveSome(0);
            // Choices wait for the first record, as a player waits for the values.
            if (!recordShown) {
                recordShown = reroller->fieldValue(12) == closing && reroller->receiveState == CRT_STATE_IDLE;
                return;
            }
            if (next < steps.size()) {
                if (CreatorDialogView* view = dialogFor(steps[next])) act(steps[next++], *view);
                return;
            }
            if (currentCreatorDialog()) return;
            // The chain is over: a record for the fields no window shows, then the end.
            if (server == Server::Recorded) {
                peer.send(record(0, 100));
                server = Server::Ending;
            } else if (server == Server::Ending && reroller->fieldValue(1) == 100) {
                valuesAfterClose = {reroller->fieldValue(1), reroller->fieldValue(10), reroller->fieldValue(11)};
                peer.send(bytes("Q"));
                server = Server::Ended;
            }
        });
        g_Creator.started = [&](RollerApp& app) {
            EXPECT_EQ(app.helpFile, "halvren.chm");
            // No keep-alive may slip in, and no pause per poll.
            app.main->clockSeconds = [] { return int64_t(0); };
            app.main->trafficStamp = 0;
            app.main->pause = nullptr;
            theEventMgr()->AddWorkProc(&player);
        };
        char program[] = "roller";
        std::vector<char> port(portArgument.begin(), portArgument.end());
        port.push_back('\0');
        char* argv[] = {program, port.data(), nullptr};
        int32_t result = -1;
        std::thread game([&] {
            result = AppMain(2, argv);
            platform::PostMessage(g_MainWindow, kGameEnded, 0, 0);
        });
        runUiThread();
        game.join();
        EXPECT_EQ(result, 0);
        stepsPlayed = next;
        serverEnded = server == Server::Ended;
        g_Creator.started = nullptr;
    }

    std::string received(size_t atLeast) {
        peer.waitForBytes(atLeast, 2000);
        peer.receiveSome(0);
        return std::string(peer.received().begin(), peer.received().end());
    }

    static constexpr int32_t kMaxPasses = 3000;
    static constexpr platform::UINT kPlayerActs = platform::WM_USER + 120;
    static constexpr platform::UINT kGameEnded = platform::WM_USER + 121;
    std::mutex actionsMutex;
    std::vector<std::function<void()>> actions;
    std::atomic<int32_t> pendingActions{0};
    test_server::LoopbackPeer peer;
    std::string portArgument;
    size_t stepsPlayed = 0;
    bool serverEnded = false;
    std::vector<uint32_t> valuesAfterClose;
    bool boardLookedAt = false;
    std::vector<std::vector<std::string>> tipsSeen;  // by ReadTips step
};

std::vector<Case> playerCases() {
    const std::string start = "RS";
    return {
        {"female, column 1, accepted", 0,
         {click(kFemale), click(femaleColumn(1)), name("Arwen"), click(kAccept)},
         start + create('F', '1', "Arwen") + "A"},
        {"male, column 3 sends 6; the name is recased", 0,
         {click(kMale), click(maleColumn(3)), nameEnter("gOBLin"), click(kAccept)},
         start + create('M', '6', "Goblin") + "A"},
        {"column 6 sends 2; bad names are asked again; 14 letters pass whole; quit", 0,
         {click(kFemale), click(femaleColumn(6)), name(" Abc"), invalidOk(), name("Ab"), invalidOk(),
          name("abc1"), invalidOk(), name("Abcdefghijklmn"), click(kQuit)},
         start + create('F', '2', "Abcdefghijklmn") + "Q"},
        {"a 15th letter is not taken; column 2 sends 3", 0,
         {click(kMale), click(maleColumn(2)), name("abcdefghijklmno"), click(kAccept)},
         start + create('M', '3', "Abcdefghijklmn") + "A"},
        {"an existing character: both questions, then reroll and accept", 7,
         {click(kMale), click(maleColumn(4)), readQuestion(), erase(), readQuestion(), erase(), name("Tam"),
          click(kReroll), click(kAccept)},
         start + create('M', '5', "Tam") + create('M', '5', "Tam") + "A"},
        {"511 also asks; Cancel at the second question quits", 511,
         {click(kFemale), click(femaleColumn(5)), erase(), cancel()}, start + "Q"},
        {"Cancel at the first question quits", 7, {click(kFemale), click(femaleColumn(5)), cancel()}, start + "Q"},
        {"the question's close box refuses", 7, {click(kFemale), click(femaleColumn(5)), closeBox(kCreatorFirstButton, "Character Exists!!")},
         start + "Q"},
        {"no record yet (255): a class only quits", 255, {click(kMale), click(maleColumn(1))}, start + "Q"},
        {"quit in the sex window", 0, {click(kQuit)}, start + "Q"},
        {"quit in the class window", 0, {click(kFemale), click(kQuit)}, start + "Q"},
        {"close box of the sex window", 0, {closeBox(kFemale)}, start + "Q"},
        {"close box of the class window", 0, {click(kMale), closeBox(maleColumn(1))}, start + "Q"},
        {"close box of the values window", 0,
         {click(kMale), click(maleColumn(5)), name("Rook"), closeBox(8001)}, start + create('M', '4', "Rook") + "Q"},
        {"main window closed in the sex window", 0, {closeMain(kFemale)}, start + "Q", true},
        {"main window closed in the name dialog", 0,
         {click(kFemale), click(femaleColumn(1)), closeMain(kCreatorNameField, "Enter name")}, start + "Q", true},
        {"main window closed at an erase question", 7,
         {click(kFemale), click(femaleColumn(1)), closeMain(kCreatorFirstButton, "Character Exists!!")},
         start + "Q", true},
        {"main window closed at the invalid name box", 0,
         {click(kMale), click(maleColumn(2)), name("Ab"), closeMain(kCreatorFirstButton, "Invalid Name")},
         start + "Q", true},
        {"main window closed in the values window", 0,
         {click(kFemale), click(femaleColumn(2)), name("Sel"), closeMain(kAccept)},
         start + create('F', '3', "Sel") + "Q", true},
    };
}

class CreatorChoicesTest : public CreatorDialogsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CreatorChoicesTest, ReachTheServerByteForByte) {
    const Case& c = GetParam();
    play(c.steps, c.closing);
    EXPECT_EQ(stepsPlayed, c.steps.size());
    EXPECT_EQ(received(c.expected.size()), c.expected);
    EXPECT_EQ(currentCreatorDialog(), nullptr);
    if (c.mainWindowClosed) {
        // AppMain came back without waiting for the server.
        EXPECT_FALSE(serverEnded);
    } else {
        EXPECT_TRUE(serverEnded);
        // A record after the windows closed still reached the fields.
        EXPECT_EQ(valuesAfterClose, (std::vector<uint32_t>{100, 109, 257}));
    }
}

// The first window is the one a broken start would hide; the values window
// has the most drawn on its board.
std::vector<Step> boardSteps() {
    return {lookAtBoard(kFemale), click(kMale), click(maleColumn(1)), name("Ash"), lookAtBoard(kAccept), click(kQuit)};
}

// Each window gives its widgets tooltip numbers, which help mode asks the
// help file for, and no text: every window is a modal dialog, under whose
// grab the toolkit shows no tooltip, so the creator shows none and its
// archive holds no texts for them.
TEST_F(CreatorDialogsTest, WidgetsCarryTooltipNumbersForHelpAndNoText) {
    play({readTips(kFemale), ::click(kMale), readTips(maleColumn(1)), ::click(maleColumn(1)), name("Ash"),
          readTips(kAccept), ::click(kQuit)},
         0);
    // The numbers each window gives, each on its own widgets.
    const std::vector<std::multiset<uint32_t>> numbers = {
        {1053, 1053, 1054, 1054},
        {1055, 1055, 1055, 1056, 1056, 1056, 1057, 1057, 1057, 1058, 1058, 1058, 1059, 1059, 1059, 1060, 1060, 1060},
        {1061, 1061, 1062, 1062, 1063, 1063, 1064, 1064, 1065, 1065,
         1080, 1080, 1066, 1066, 1067, 1067, 1068, 1068, 1069, 1069},
    };
    ASSERT_EQ(tipsSeen.size(), numbers.size());
    for (size_t window = 0; window < numbers.size(); ++window) {
        std::multiset<uint32_t> seen;
        for (const std::string& tip : tipsSeen[window]) {
            const uint32_t id = uint32_t(std::stoul(tip));
            seen.insert(id);
            EXPECT_EQ(tip, std::to_string(id) + ": (no text)");
        }
        EXPECT_EQ(seen, numbers[window]) << window;
    }
    GwResourceFile archive((folder / datamaker::kGameArchive8).string().c_str());
    ASSERT_TRUE(archive.IsOpen());
    EXPECT_NE(archive.FindSection("RRLR"), -1);
    EXPECT_EQ(archive.FindSection("TOOL"), -1);
}

TEST_F(CreatorDialogsTest, BoardsReachTheScreen) {
    play(boardSteps(), 0);
    EXPECT_TRUE(boardLookedAt);
    const std::string expected = "RS" + create('M', '1', "Ash") + "Q";
    EXPECT_EQ(received(expected.size()), expected);
}

// The creator's windows were laid out for 800 x 600, and its start-up names
// that screen whatever was named before.
TEST(CreatorScreen, TheStartUpNamesTheScreenTheCreatorWasMadeFor) {
    platform::SetProgramScreen(1024, 768);
    AppStaticStartUp();
    const platform::ScreenSize named = platform::programScreen();
    EXPECT_EQ(named.width, 800);
    EXPECT_EQ(named.height, 600);
}

INSTANTIATE_TEST_SUITE_P(Player, CreatorChoicesTest, ::testing::ValuesIn(playerCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
