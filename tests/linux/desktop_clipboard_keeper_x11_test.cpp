// The clipboard keeper on a real X server, asked by programs of the test's own making: it serves
// what it copied as ICCCM asks of an owner (every type, one larger than a request in parts,
// MULTIPLE), files each answer of a slow owner under its own type, and keeps serving whatever a
// requestor does. What it writes on its standard error fails the test.
#include <gtest/gtest.h>

#include <QClipboard>

#include "desktop_qt_support.h"

#include <atomic>
#include <thread>

#include "linux/ClipboardPasteboard.h"

#include "desktop_test_support.h"

// After gtest and Qt, whose names Xlib's macros would replace.
#include <X11/Xatom.h>

namespace dovren::desktop {
namespace {

using namespace desktoptest;

// Larger than one request of this server can carry (16 MB with BIG-REQUESTS).
std::string largeImage() {
    std::string image(20 << 20, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 7 % 251);
    }
    return image;
}

// The keeper as the application starts it, its standard error read with its output.
class Keeper {
  public:
    Keeper()
        : child_({"/bin/sh", "-c", std::string("exec '") + DOVREN_CLIPBOARD_KEEPER + "' 2>&1"}) {}

    // The number of types it keeps, once it has the clipboard.
    std::optional<std::string> kept() { return child_.waitForLine("KEPT ", 30s, pump); }
    bool running() { return child_.running(); }
    // What it said after KEPT until it ended (once another program took the clipboard): nothing
    // but its errors, if any.
    std::string saidUntilItEnded() {
        const bool ended = waitUntil([&] { return !child_.running(); }, 10s, pump);
        std::string said;
        while (const auto line = child_.readLine(100ms)) {
            said += *line + "\n";
        }
        return ended ? said : said + "(still running)";
    }

  private:
    Child child_;
};

struct Property {
    Atom type = None;
    int format = 0;
    std::string bytes;
};

// A program that asks for the clipboard through a window of a connection of its own.
class Requestor {
  public:
    Requestor()
        : display_(XOpenDisplay(nullptr)),
          window_(XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0)) {
        XSelectInput(display_, window_, PropertyChangeMask);
    }
    ~Requestor() { vanish(); }
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    void ask(Atom target, Atom property) {
        XConvertSelection(display_, atom("CLIPBOARD"), target, property, window_, CurrentTime);
        XFlush(display_);
    }
    // The property the owner's answer names (None: refused); nullopt when none came.
    std::optional<Atom> answer(Atom target) {
        std::optional<Atom> property;
        waitUntil(
            [&] {
                XEvent event;
                while (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
                    if (event.xselection.target == target) {
                        property = event.xselection.property;
                    }
                }
                return property.has_value();
            },
            10s, pump);
        return property;
    }
    Property take(Atom property, bool remove = true) {
        Property value;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, property, 0, 0x7fffffff / 4, remove,
                               AnyPropertyType, &value.type, &value.format, &count, &after,
                               &data) == Success &&
            data) {
            const std::size_t unit = value.format == 32 ? sizeof(long) : value.format / 8;
            value.bytes.assign(reinterpret_cast<char*>(data), count * unit);
            XFree(data);
        }
        return value;
    }
    // Asks for a small type and gives what came; nullopt when it was refused.
    std::optional<std::string> read(const char* target) {
        const Atom property = atom("DOVREN_TEST_READ");
        ask(atom(target), property);
        if (answer(atom(target)).value_or(None) != property) {
            return std::nullopt;
        }
        return take(property).bytes;
    }
    // Destroys the window and creates another with the same id, which the server allows once the
    // first is gone.
    void replaceWindow() {
        XDestroyWindow(display_, window_);
        static XID reused;
        reused = window_;
        auto* connection = reinterpret_cast<_XPrivDisplay>(display_);
        const auto allocate = connection->resource_alloc;
        connection->resource_alloc = [](Display*) { return reused; };
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        connection->resource_alloc = allocate;
        XSelectInput(display_, window_, PropertyChangeMask);
        XSync(display_, False);
    }
    void vanish() {
        if (display_) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }

  private:
    Display* display_;
    Window window_;
};

class KeeperTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { application(); }

    void TearDown() override {
        // Another program's copy ends the keeper; what it said by then were its errors.
        pasteboard.setString("copied next");
        if (keeper) {
            EXPECT_EQ(keeper->saidUntilItEnded(), "");
        }
    }

    ClipboardPasteboard pasteboard;
    std::optional<Keeper> keeper;
};

TEST_F(KeeperTest, ATypeLargerThanOneRequestIsReadBackWhole) {
    const auto image = largeImage();
    pasteboard.writeEntries({{"text/plain", "kept ✓"}, {"image/png", image}});
    keeper.emplace();
    ASSERT_TRUE(keeper->kept());

    std::map<std::string, std::string> served;
    for (const auto& entry : pasteboard.entries()) {
        served[entry.type] = entry.data;
    }
    EXPECT_EQ(served["text/plain"], "kept ✓");
    EXPECT_EQ(served["image/png"].size(), image.size());
    EXPECT_TRUE(served["image/png"] == image) << "the image came back changed";
}

// A requestor that goes away before the keeper answers, or names a window that is not there,
// leaves the keeper serving the next one.
TEST_F(KeeperTest, RequestorsThatGoAwayLeaveItServing) {
    pasteboard.writeEntries({{"text/plain", "kept ✓"}, {"image/png", largeImage()}});
    keeper.emplace();
    ASSERT_TRUE(keeper->kept());
    const std::map<std::string, std::function<void()>> ways{
        {"asks and closes at once",
         [] {
             for (int i = 0; i < 20; ++i) {
                 Requestor requestor;
                 requestor.ask(requestor.atom("text/plain"), requestor.atom("DOVREN_TEST_READ"));
             }
         }},
        {"asks for the large type and closes at once",
         [] {
             Requestor requestor;
             requestor.ask(requestor.atom("image/png"), requestor.atom("DOVREN_TEST_READ"));
         }},
        {"names a window that does not exist",
         [] {
             Requestor requestor;
             const Window gone =
                 XCreateSimpleWindow(requestor.display(), requestor.window(), 0, 0, 1, 1, 0, 0, 0);
             XDestroyWindow(requestor.display(), gone);
             const Atom clipboard = requestor.atom("CLIPBOARD");
             XSelectionRequestEvent request{};
             request.type = SelectionRequest;
             request.owner = XGetSelectionOwner(requestor.display(), clipboard);
             request.requestor = gone;
             request.selection = clipboard;
             request.target = requestor.atom("text/plain");
             request.property = requestor.atom("DOVREN_TEST_READ");
             request.time = CurrentTime;
             XSendEvent(requestor.display(), request.owner, False, 0,
                        reinterpret_cast<XEvent*>(&request));
             XSync(requestor.display(), False);
         }},
        {"goes while the large type comes in parts",
         [] {
             Requestor requestor;
             const Atom property = requestor.atom("DOVREN_TEST_READ");
             requestor.ask(requestor.atom("image/png"), property);
             ASSERT_EQ(requestor.answer(requestor.atom("image/png")), property);
             ASSERT_EQ(requestor.take(property).type, requestor.atom("INCR"));
             XSync(requestor.display(), False);
         }},
    };
    for (const auto& [way, go] : ways) {
        SCOPED_TRACE(way);
        go();
        Requestor next;
        EXPECT_EQ(next.read("text/plain"), "kept ✓");
        EXPECT_TRUE(keeper->running());
    }
}

// Only the server's word that another program took the clipboard ends the keeper (as each test's
// end does): a SelectionClear any client sends it, for the clipboard or another selection, does
// not.
TEST_F(KeeperTest, ASentSelectionClearLeavesItServing) {
    pasteboard.writeEntries({{"text/plain", "kept ✓"}});
    keeper.emplace();
    ASSERT_TRUE(keeper->kept());
    for (const char* selection : {"CLIPBOARD", "PRIMARY", "SECONDARY"}) {
        SCOPED_TRACE(selection);
        Requestor forger;
        const Window owner = XGetSelectionOwner(forger.display(), forger.atom("CLIPBOARD"));
        for (const Time time : {Time(CurrentTime), Time(0x7fffffff)}) {
            XSelectionClearEvent clear{};
            clear.type = SelectionClear;
            clear.window = owner;
            clear.selection = forger.atom(selection);
            clear.time = time;
            XSendEvent(forger.display(), owner, False, 0, reinterpret_cast<XEvent*>(&clear));
        }
        XSync(forger.display(), False);
        Requestor next;
        EXPECT_EQ(next.read("text/plain"), "kept ✓");
        EXPECT_TRUE(keeper->running());
    }
}

// A requestor whose window is destroyed while the large type comes in parts has its transfer
// dropped at once: a window made next with the same id is sent none of it.
TEST_F(KeeperTest, ADestroyedRequestorsTransferIsDroppedAtOnce) {
    pasteboard.writeEntries({{"text/plain", "kept ✓"}, {"image/png", largeImage()}});
    keeper.emplace();
    ASSERT_TRUE(keeper->kept());
    Requestor requestor;
    const Atom first = requestor.atom("DOVREN_TEST_FIRST"),
               second = requestor.atom("DOVREN_TEST_SECOND"), image = requestor.atom("image/png");
    requestor.ask(image, first);
    ASSERT_EQ(requestor.answer(image), first);
    ASSERT_EQ(requestor.take(first).type, requestor.atom("INCR"));

    requestor.replaceWindow();
    // The new window asks for the large type under another property, so the keeper watches it,
    // then deletes a property named as the first transfer's.
    requestor.ask(image, second);
    ASSERT_EQ(requestor.answer(image), second);
    ASSERT_EQ(requestor.take(second, false).type, requestor.atom("INCR"));
    XChangeProperty(requestor.display(), requestor.window(), first, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("x"), 1);
    XDeleteProperty(requestor.display(), requestor.window(), first);
    XSync(requestor.display(), False);

    // The keeper answers in order: by its answer to the next requestor it has seen the deletion.
    Requestor next;
    EXPECT_EQ(next.read("text/plain"), "kept ✓");
    EXPECT_EQ(requestor.take(first).type, Atom(None)) << "a part reached the new window";
    EXPECT_TRUE(keeper->running());
}

// Several types in one request: each pair's property holds its type, and a type the keeper
// does not have is marked as refused.
TEST_F(KeeperTest, MultipleConvertsEveryPair) {
    pasteboard.writeEntries({{"text/plain", "kept ✓"}, {"text/html", "<b>kept</b>"}});
    keeper.emplace();
    ASSERT_TRUE(keeper->kept());

    Requestor requestor;
    const Atom multiple = requestor.atom("MULTIPLE"),
               pairsProperty = requestor.atom("DOVREN_PAIRS");
    const Atom plain = requestor.atom("DOVREN_PLAIN"), html = requestor.atom("DOVREN_HTML"),
               absent = requestor.atom("DOVREN_ABSENT");
    const auto targets = requestor.read("TARGETS").value_or("");
    const auto* offered = reinterpret_cast<const long*>(targets.data());
    EXPECT_NE(std::find(offered, offered + targets.size() / sizeof(long), long(multiple)),
              offered + targets.size() / sizeof(long))
        << "offered among the targets";
    long pairs[] = {long(requestor.atom("text/plain")),     long(plain),
                    long(requestor.atom("image/x-absent")), long(absent),
                    long(requestor.atom("text/html")),      long(html)};
    XChangeProperty(requestor.display(), requestor.window(), pairsProperty,
                    requestor.atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs), 6);
    requestor.ask(multiple, pairsProperty);
    ASSERT_EQ(requestor.answer(multiple), pairsProperty);

    const auto answered = requestor.take(pairsProperty);
    ASSERT_EQ(answered.bytes.size(), sizeof pairs);
    const auto* items = reinterpret_cast<const long*>(answered.bytes.data());
    EXPECT_EQ(std::vector<long>(items, items + 6),
              (std::vector<long>{pairs[0], pairs[1], pairs[2], long(None), pairs[4], pairs[5]}));
    EXPECT_EQ(requestor.take(plain).bytes, "kept ✓");
    EXPECT_EQ(requestor.take(html).bytes, "<b>kept</b>");
    EXPECT_EQ(requestor.take(absent).type, Atom(None));
}

// An owner that answers each type only after a while, at its own pace, on a connection of its
// own.
class SlowOwner {
  public:
    explicit SlowOwner(
        std::map<std::string, std::pair<std::string, std::chrono::milliseconds>> types)
        : types_(std::move(types)), thread_([this] { serve(); }) {}
    ~SlowOwner() {
        stop_ = true;
        thread_.join();
    }
    bool owns() const { return owns_; }

  private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        XSelectionRequestEvent request;
    };

    void serve() {
        Display* display = XOpenDisplay(nullptr);
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const auto atom = [display](const std::string& name) {
            return XInternAtom(display, name.c_str(), False);
        };
        XSetSelectionOwner(display, atom("CLIPBOARD"), window, CurrentTime);
        owns_ = XGetSelectionOwner(display, atom("CLIPBOARD")) == window;
        std::vector<Pending> pending;
        while (!stop_) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) {
                    pending.push_back({std::chrono::steady_clock::now(), event.xselectionrequest});
                    for (const auto& [type, answer] : types_) {
                        if (atom(type) == event.xselectionrequest.target) {
                            pending.back().due += answer.second;
                        }
                    }
                }
            }
            const auto now = std::chrono::steady_clock::now();
            for (auto due = pending.begin(); due != pending.end();) {
                if (due->due > now) {
                    ++due;
                    continue;
                }
                answer(display, due->request);
                due = pending.erase(due);
            }
            std::this_thread::sleep_for(5ms);
        }
        XCloseDisplay(display);
    }

    void answer(Display* display, const XSelectionRequestEvent& request) {
        XSelectionEvent reply{SelectionNotify,
                              0,
                              True,
                              display,
                              request.requestor,
                              request.selection,
                              request.target,
                              request.property,
                              request.time};
        if (request.target == XInternAtom(display, "TARGETS", False)) {
            std::vector<long> targets;
            for (const auto& [type, answer] : types_) {
                targets.push_back(long(XInternAtom(display, type.c_str(), False)));
            }
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(targets.data()),
                            int(targets.size()));
        } else {
            char* name = XGetAtomName(display, request.target);
            const auto& data = types_.at(name).first;
            XFree(name);
            XChangeProperty(display, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                            int(data.size()));
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    std::map<std::string, std::pair<std::string, std::chrono::milliseconds>> types_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> owns_ = false;
    std::thread thread_;
};

// The keeper gives up a type whose answer is late, and that answer, coming while it waits for
// the next type, is not taken for the next type's.
TEST_F(KeeperTest, ALateAnswerIsNotFiledUnderTheNextType) {
    {
        SlowOwner owner(
            {{"application/x-late", {"late data", 1500ms}}, {"text/plain", {"plain text", 800ms}}});
        ASSERT_TRUE(waitUntil([&] { return owner.owns(); }, 5s, pump));
        keeper.emplace();
        ASSERT_TRUE(keeper->kept());
    }
    Requestor requestor;
    EXPECT_EQ(requestor.read("text/plain"), "plain text");
    const auto late = requestor.read("application/x-late");
    EXPECT_TRUE(!late || *late == "late data") << late.value_or("");
}

}  // namespace
}  // namespace dovren::desktop
