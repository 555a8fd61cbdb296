#include "linux/AtspiAccessibility.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "linux/AtspiBus.h"
#include "linux/AtspiWorker.h"
#include "linux/X11Connection.h"

namespace dovren::desktop {

namespace {

using namespace std::chrono_literals;

// How long the main thread waits for an answer to the trust question.
constexpr auto trustWait = 250ms;
// How long a search for the focus may take, and how long its caller waits for it.
constexpr auto searchBudget = 1500ms;
constexpr auto searchDeadline = 2s;
// How long the caller of a text operation waits (each of its calls has its own time-out).
constexpr auto textDeadline = 2s;
// After the switch is set, how long running toolkits that follow it are given to show
// themselves on the bus before the others are named for a restart.
constexpr auto registrationWait = 1500ms;
// How long the caller of a request to turn accessibility on waits.
constexpr auto requestDeadline = 8s;

// The class names of the applications with a managed window on the X display whose process is
// not among these (nor this one), sorted and once each.
std::vector<std::string> applicationsOutside(const std::vector<std::int32_t>& processes) {
    std::set<std::string> names;
    auto x = X11Connection::open();
    if (!x) {
        return {};
    }
    const auto clients = x->cardinals(x->root(), "_NET_CLIENT_LIST", XA_WINDOW);
    for (const unsigned long client : clients.value_or(std::vector<unsigned long>{})) {
        const auto window = static_cast<Window>(client);
        const std::int32_t pid = x->processIdOfWindow(window);
        const auto windowClass = x->windowClass(window);
        if (pid > 0 && pid != getpid() && !std::ranges::count(processes, pid) && windowClass &&
            !windowClass->second.empty()) {
            names.insert(windowClass->second);
        }
    }
    return {names.begin(), names.end()};
}

}  // namespace

// The bus client with what the main thread knows of it. Jobs on the worker hold it alive.
struct AtspiAccessibility::Bus {
    AtspiBus client;
    std::atomic<bool> reachable{false};
    std::atomic<bool> checkPending{false};
};

namespace {

class AtspiElement final : public platform::AccessibleElement {
  public:
    AtspiElement(std::shared_ptr<AtspiWorker> worker, std::shared_ptr<AtspiAccessibility::Bus> bus,
                 AtspiRef ref, AtspiOffsetUnit unit)
        : worker_(std::move(worker)), bus_(std::move(bus)), ref_(std::move(ref)), unit_(unit) {}

    core::Task<std::optional<std::string>> value() override {
        return boundedCall<std::optional<std::string>>(
            worker_, [bus = bus_, ref = ref_] { return bus->client.text(ref); }, textDeadline,
            std::nullopt);
    }

    core::Task<std::optional<platform::TextRange>> selectedTextRange() override {
        return boundedCall<std::optional<platform::TextRange>>(
            worker_,
            [bus = bus_, ref = ref_, unit = unit_] { return bus->client.selection(ref, unit); },
            textDeadline, std::nullopt);
    }

    core::Task<bool> setValue(std::string value) override {
        return boundedCall<bool>(
            worker_,
            [bus = bus_, ref = ref_, unit = unit_, value = std::move(value)] {
                return bus->client.setText(ref, unit, value);
            },
            textDeadline, false);
    }

    core::Task<bool> replaceText(platform::TextRange range, std::string text) override {
        return boundedCall<bool>(
            worker_,
            [bus = bus_, ref = ref_, unit = unit_, range, text = std::move(text)] {
                return bus->client.replaceText(ref, unit, range, text);
            },
            textDeadline, false);
    }

  private:
    std::shared_ptr<AtspiWorker> worker_;
    std::shared_ptr<AtspiAccessibility::Bus> bus_;
    AtspiRef ref_;
    AtspiOffsetUnit unit_;
};

core::Task<AtspiBus::Focus> readyFocus(AtspiBus::Focus focus) {
    co_return focus;
}

// The lookup's outcome once the search has ended.
core::Task<platform::FocusedElementLookup> lookupResult(
    std::shared_ptr<AtspiWorker> worker, std::shared_ptr<AtspiAccessibility::Bus> bus,
    core::Task<AtspiBus::Focus> search) {
    const AtspiBus::Focus focus = co_await search;
    platform::FocusedElementLookup lookup;
    lookup.error = focus.error;
    if (focus.error == platform::AccessibilityError::none) {
        lookup.element = std::make_shared<AtspiElement>(worker, bus, focus.element, focus.unit);
    }
    co_return lookup;
}

}  // namespace

AtspiAccessibility::AtspiAccessibility(core::Scheduler& scheduler, platform::Workspace& workspace)
    : bus_(std::make_shared<Bus>()),
      worker_(std::make_shared<AtspiWorker>(scheduler)),
      workspace_(workspace) {}

AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::isProcessTrusted() {
    // One check at a time: while the worker is busy the last answer stands.
    if (bus_->checkPending.exchange(true)) {
        return bus_->reachable;
    }
    auto answer = std::make_shared<std::promise<bool>>();
    auto future = answer->get_future();
    worker_->post([bus = bus_, answer] {
        const bool reachable = bus->client.isReachable();
        bus->reachable = reachable;
        bus->checkPending = false;
        answer->set_value(reachable);
    });
    if (future.wait_for(trustWait) == std::future_status::ready) {
        return future.get();
    }
    return bus_->reachable;
}

core::Task<platform::AccessibilityRequest> AtspiAccessibility::requestTrust() {
    std::function<platform::AccessibilityRequest()> job = [bus = bus_] {
        platform::AccessibilityRequest request;
        request.problem = bus->client.enableAccessibility();
        if (request.problem.empty()) {
            std::this_thread::sleep_for(registrationWait);
        }
        // A bus that another program started serves even where the switch could not be set.
        request.trusted = bus->client.isReachable();
        bus->reachable = request.trusted;
        if (request.trusted) {
            request.problem.clear();
            request.needRestart = applicationsOutside(bus->client.applicationProcesses());
        } else if (request.problem.empty()) {
            request.problem = "the accessibility service started, but its bus cannot be reached";
        }
        return request;
    };
    return boundedCall<platform::AccessibilityRequest>(
        worker_, std::move(job), requestDeadline,
        {false, "the accessibility service did not answer in time", {}});
}

core::Task<platform::FocusedElementLookup> AtspiAccessibility::focusedElement() {
    const auto front = workspace_.frontmostApplication();
    if (!front) {
        return lookupResult(worker_, bus_,
                            readyFocus({{},
                                        AtspiOffsetUnit::codePoints,
                                        platform::AccessibilityError::noFocusedApplication}));
    }
    const auto deadline = std::chrono::steady_clock::now() + searchBudget;
    auto focus = boundedCall<AtspiBus::Focus>(
        worker_,
        [bus = bus_, pid = front->processIdentifier, deadline] {
            return bus->client.focusedElement(pid, deadline);
        },
        searchDeadline,
        AtspiBus::Focus{
            {}, AtspiOffsetUnit::codePoints, platform::AccessibilityError::cannotComplete});
    return lookupResult(worker_, bus_, std::move(focus));
}

}  // namespace dovren::desktop
