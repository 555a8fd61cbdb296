/*
 * Turns libsecret's callback-style operations into coroutines. store(), lookup() and remove() each
 * fill a Call and pass it to run(), which sends it to the store's GLib thread and suspends. There
 * startCall() arms a timer and issues the request; whichever of the timer and libsecret's callback
 * comes first settles the Call through finish(), and the scheduler resumes the coroutine. The Call
 * is shared: each GLib callback in flight owns a reference made by hold(), which must be given
 * back once, by release() or dropHold().
 */
#include "linux/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <coroutine>
#include <thread>

namespace dovren::desktop {

using platform::SecretLookupResult;
using platform::SecretStoreResult;
using platform::SecretStoreStatus;

namespace {

const SecretSchema* passwordSchema() {
    // Items are matched by their attributes alone, not by the schema's name. The entry with the
    // null name ends the attribute list.
    static const SecretSchema schema = {"com.dovren.app.Password",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SecretSchemaAttributeType(0)},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

bool isMissingService(const GError* error) {
    // Error codes are numbered separately in each domain, so a code means nothing until its domain
    // has been compared.
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_NO_SERVER:
            case G_DBUS_ERROR_DISCONNECTED:
            case G_DBUS_ERROR_FILE_NOT_FOUND:
            case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            case G_DBUS_ERROR_SPAWN_FORK_FAILED:
            case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
            case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
            case G_DBUS_ERROR_SPAWN_FAILED:
            case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
                return true;
            default:
                return false;
        }
    }
    // No session bus: no address, nothing listening, or no display to start one.
    return error->domain == G_IO_ERROR &&
           (error->code == G_IO_ERROR_NOT_FOUND || error->code == G_IO_ERROR_FAILED ||
            error->code == G_IO_ERROR_CONNECTION_REFUSED || error->code == G_IO_ERROR_CLOSED);
}

// Sorts an error into a status, the specific cases first; what no test recognises ends as failed.
// The message is copied into the result, so the caller may free the error afterwards.
SecretStoreResult resultOf(const GError* error) {
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        return {SecretStoreStatus::locked, "The keyring is locked."};
    }
    if ((error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT) ||
        (error->domain == G_DBUS_ERROR &&
         (error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_TIMEOUT ||
          error->code == G_DBUS_ERROR_TIMED_OUT))) {
        return {SecretStoreStatus::timedOut, "The keyring did not answer in time."};
    }
    if (isMissingService(error)) {
        return {SecretStoreStatus::unavailable,
                std::string("No keyring (Secret Service) is running: ") + error->message};
    }
    return {SecretStoreStatus::failed, std::string("The keyring refused: ") + error->message};
}

}  // namespace

// One operation in flight. Everything but the cancellable is touched on the store's thread only.
struct SecretServiceStore::Call {
    enum class Kind { store, lookup, remove } kind;
    std::string service;
    std::string account;
    std::string secret;
    std::chrono::milliseconds timeout{};
    core::Scheduler* scheduler = nullptr;
    // Set before the call reaches the store's thread, which reads it in finish().
    std::coroutine_handle<> waiting;
    // Written before the resumption is posted and read after it, so the two threads never touch it
    // at once.
    SecretLookupResult result;
    // GLib allows cancelling from any thread, which is why a cancellation need not hop to the
    // store's thread first.
    GCancellable* cancellable = g_cancellable_new();
    GSource* timer = nullptr;
    bool finished = false;

    ~Call() {
        if (timer) {
            // Destroying detaches the source from its context and may be repeated after finish()
            // has done it; the unref gives up the reference that g_timeout_source_new() returned.
            g_source_destroy(timer);
            g_source_unref(timer);
        }
        g_object_unref(cancellable);
        std::fill(secret.begin(), secret.end(), '\0');
    }

    // Hands the result to the waiting task, once.
    void finish(SecretLookupResult outcome) {
        // After a time-out libsecret still calls back with its cancelled operation. That late
        // outcome is dropped here, because a coroutine must not be resumed a second time for the
        // same suspension.
        if (finished) {
            return;
        }
        finished = true;
        result = std::move(outcome);
        // The timer's callback data holds a reference to this call while the call holds the timer.
        // Destroying the source runs dropHold() and breaks that cycle; otherwise a quickly
        // answered call, with its secret, would stay in memory until the time-out.
        if (timer) {
            g_source_destroy(timer);
        }
        scheduler->post([handle = waiting] { handle.resume(); });
    }
};

namespace {

using CallPointer = std::shared_ptr<SecretServiceStore::Call>;

// A reference to a call that travels through GLib as a gpointer.
gpointer hold(const CallPointer& call) {
    // GLib carries only a raw pointer, so the shared pointer itself is put on the heap and keeps
    // the call alive while the callback is pending.
    return new CallPointer(call);
}
// For libsecret's completion callbacks, which run once per request: takes the reference over and
// frees its holder, so the pointer must not be used again.
CallPointer release(gpointer data) {
    auto* holder = static_cast<CallPointer*>(data);
    CallPointer call = std::move(*holder);
    delete holder;
    return call;
}
// For GLib sources, which free their data themselves through this function. Their callbacks
// therefore only borrow the pointer and must not call release().
void dropHold(gpointer data) {
    delete static_cast<CallPointer*>(data);
}

SecretLookupResult lookupResultOf(const SecretStoreResult& result) {
    SecretLookupResult lookup;
    // Assigning through the base class copies the status and message and leaves the secret as it
    // was constructed.
    static_cast<SecretStoreResult&>(lookup) = result;
    return lookup;
}

void onStored(GObject*, GAsyncResult* async, gpointer data) {
    auto call = release(data);
    GError* error = nullptr;
    secret_password_store_finish(async, &error);
    // A default-constructed result stands for success.
    call->finish(error ? lookupResultOf(resultOf(error)) : SecretLookupResult{});
    g_clear_error(&error);
}

void onLookedUp(GObject*, GAsyncResult* async, gpointer data) {
    auto call = release(data);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(async, &error);
    SecretLookupResult result;
    if (error) {
        // A null secret without an error means that no item matches, which is told apart from a
        // keyring that failed.
        result = lookupResultOf(resultOf(error));
    } else if (!secret) {
        result.status = SecretStoreStatus::notFound;
    } else {
        result.secret = secret;
    }
    // The result has its own copy by now. This frees libsecret's string with the function that
    // also wipes it, and accepts null.
    secret_password_free(secret);
    call->finish(std::move(result));
    g_clear_error(&error);
}

void onCleared(GObject*, GAsyncResult* async, gpointer data) {
    auto call = release(data);
    GError* error = nullptr;
    // False without an error means that nothing matched the attributes, so there was nothing to
    // remove.
    const bool removed = secret_password_clear_finish(async, &error);
    if (error) {
        call->finish(lookupResultOf(resultOf(error)));
    } else if (!removed) {
        call->finish(lookupResultOf({SecretStoreStatus::notFound, {}}));
    } else {
        call->finish({});
    }
    g_clear_error(&error);
}

gboolean onTimeout(gpointer data) {
    auto& call = *static_cast<CallPointer*>(data);
    // Cancelling ends the request, but its callback still comes and gives back its own hold on the
    // call. finish() below settles the call as timed out without waiting for that.
    g_cancellable_cancel(call->cancellable);
    call->finish(lookupResultOf(
        {SecretStoreStatus::timedOut, "The keyring did not answer in time; it may be locked."}));
    return G_SOURCE_REMOVE;
}

// Runs on the store's thread.
gboolean startCall(gpointer data) {
    // Only borrowed: g_main_context_invoke_full() was given dropHold() and frees the holder after
    // this function returns.
    const auto& call = *static_cast<CallPointer*>(data);
    // The timer is armed before the request goes out, so the limit covers all of it, including an
    // unlock prompt.
    call->timer = g_timeout_source_new(guint(call->timeout.count()));
    g_source_set_callback(call->timer, onTimeout, hold(call), dropHold);
    // The thread's default context is the one Loop pushed, so the time-out runs on the same thread
    // as libsecret's callbacks and finish() needs no lock.
    g_source_attach(call->timer, g_main_context_get_thread_default());

    const auto* schema = passwordSchema();
    const char* service = call->service.c_str();
    const char* account = call->account.c_str();
    switch (call->kind) {
        case SecretServiceStore::Call::Kind::store:
            // The service name also serves as the item's label. The attributes follow as name and
            // value pairs up to the closing nullptr, and must match the schema's names and types.
            secret_password_store(schema, SECRET_COLLECTION_DEFAULT, service, call->secret.c_str(),
                                  call->cancellable, onStored, hold(call), "service", service,
                                  "account", account, nullptr);
            break;
        case SecretServiceStore::Call::Kind::lookup:
            secret_password_lookup(schema, call->cancellable, onLookedUp, hold(call), "service",
                                   service, "account", account, nullptr);
            break;
        case SecretServiceStore::Call::Kind::remove:
            secret_password_clear(schema, call->cancellable, onCleared, hold(call), "service",
                                  service, "account", account, nullptr);
            break;
    }
    return G_SOURCE_REMOVE;
}

// Resumes the coroutine on the main thread once the call has finished.
struct CallAwaiter {
    CallPointer call;
    GMainContext* context;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // The handle has to be in place before the next line: the store's thread may start and
        // even finish the call before await_suspend() returns.
        call->waiting = handle;
        g_main_context_invoke_full(context, G_PRIORITY_DEFAULT, startCall, hold(call), dropHold);
    }
    SecretLookupResult await_resume() { return std::move(call->result); }
};

}  // namespace

// The store's thread, running a GLib main loop on a context of its own that is the thread's
// default, so that libsecret's callbacks arrive there.
struct SecretServiceStore::Loop {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    // Declared last because the thread starts as soon as this member is built and uses the context
    // and the loop at once.
    std::thread thread{[this] {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    }};

    ~Loop() {
        // The quit is queued on the loop's own context instead of being called from here. Called
        // directly, it could come before g_main_loop_run() has started and be lost, and join()
        // would then wait forever.
        g_main_context_invoke(
            context,
            [](gpointer data) {
                g_main_loop_quit(static_cast<GMainLoop*>(data));
                return G_SOURCE_REMOVE;
            },
            loop);
        // The thread uses the loop and the context until it ends, so both are released only after
        // the join.
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

SecretServiceStore::SecretServiceStore(core::Scheduler& scheduler,
                                       std::chrono::milliseconds timeout)
    : scheduler_(scheduler), timeout_(timeout), loop_(std::make_unique<Loop>()) {}

// Defined here, where Loop is complete, as the unique_ptr needs its destructor.
SecretServiceStore::~SecretServiceStore() = default;

core::Task<SecretLookupResult> SecretServiceStore::run(std::shared_ptr<Call> call) {
    call->timeout = timeout_;
    call->scheduler = &scheduler_;
    auto token = co_await core::currentCancellation();
    // The lambda takes its own copy of the call, so it must be made before the call is moved into
    // the awaiter. Cancelling does not resume the coroutine itself: libsecret's callback reports
    // the cancelled operation, and resultOf(), having no case for it, makes it failed.
    auto registration = token.onCancel([call] { g_cancellable_cancel(call->cancellable); });
    CallAwaiter awaiter{std::move(call), loop_->context};
    auto result = co_await awaiter;
    co_return result;
}

core::Task<SecretStoreResult> SecretServiceStore::store(std::string service, std::string account,
                                                        std::string secret) {
    auto call = std::make_shared<Call>();
    call->kind = Call::Kind::store;
    call->service = std::move(service);
    call->account = std::move(account);
    call->secret = std::move(secret);
    auto result = co_await run(std::move(call));
    // Keeps only the status and message part; a store operation has no secret to return.
    co_return static_cast<SecretStoreResult>(result);
}

core::Task<SecretLookupResult> SecretServiceStore::lookup(std::string service,
                                                          std::string account) {
    auto call = std::make_shared<Call>();
    call->kind = Call::Kind::lookup;
    call->service = std::move(service);
    call->account = std::move(account);
    auto result = co_await run(std::move(call));
    co_return result;
}

core::Task<SecretStoreResult> SecretServiceStore::remove(std::string service, std::string account) {
    auto call = std::make_shared<Call>();
    call->kind = Call::Kind::remove;
    call->service = std::move(service);
    call->account = std::move(account);
    auto result = co_await run(std::move(call));
    co_return static_cast<SecretStoreResult>(result);
}

}  // namespace dovren::desktop
