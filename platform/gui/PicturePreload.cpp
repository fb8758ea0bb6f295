/*
 * Decodes a requested list of pictures on one background thread while start-up goes on, and lets
 * Take hand each result to the loader that asks for it. The constructor publishes the shared State
 * through the weak pointer `live`, and the reader thread fills `entries`: first the whole list,
 * then one decoded picture after another. Take finds the entry under the state's mutex and waits
 * on `decoded` until it is ready. The destructor unpublishes the state and then joins the reader.
 */
#include "platform/gui/PicturePreload.h"

#include "platform/gui/Picture.h"

#include <QDir>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace zjh {

struct PicturePreload::State {
    struct Entry {
        QString key;
        PictureRead read = PictureRead::Picture;
        bool done = false;
        bool failed = false; // the reader met a fault: the caller reads the file itself
        QImage picture;
    };
    std::mutex lock;
    std::condition_variable decoded;
    bool listed = false; // `entries` is complete
    std::vector<Entry> entries;
    std::thread reader;
};

namespace {

// Set on the reader: its own LoadPicture calls read their files instead of waiting for themselves.
thread_local bool onReader = false;

// Guards `live`; a weak pointer, so Take never keeps a finished preload alive.
std::mutex liveLock;
std::weak_ptr<PicturePreload::State> live; // the one preload Take() consults

// Paths are made absolute and cleaned so that, for example, "a/../b.bmp" and "b.bmp" under the
// same current directory meet the same entry.
QString keyOf(const QString& file) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(file));
}

} // namespace

PicturePreload::PicturePreload(std::vector<Request> requests)
    : PicturePreload([requests = std::move(requests)] { return requests; }) {}

PicturePreload::PicturePreload(std::function<std::vector<Request>()> list) {
    const std::lock_guard guard(liveLock);
    // A second preload leaves `state_` null, so its destructor does nothing.
    if (!live.expired()) return;
    auto state = std::make_shared<State>();
    live = state;
    state_ = state;
    const auto readAll = [](State& s, const std::function<std::vector<Request>()>& list) {
        // The loaders call Take; on this thread Take steps aside instead of waiting for this very
        // thread.
        onReader = true;
        std::vector<State::Entry> entries;
        try {
            for (const Request& r : list())
                entries.push_back({keyOf(r.file), r.read, false, false, QImage()});
        } catch (...) {
            // A list that throws publishes an empty one, so each Take returns nullopt.
            entries.clear();
        }
        {
            const std::lock_guard g(s.lock);
            s.entries = std::move(entries);
            s.listed = true;
        }
        s.decoded.notify_all();
        // `entries` is never resized after `listed`, so the index here and the reference Take
        // holds while it waits stay valid.
        for (std::size_t i = 0;; ++i) {
            QString key;
            PictureRead how = PictureRead::Picture;
            {
                const std::lock_guard g(s.lock);
                if (i >= s.entries.size()) return;
                key = s.entries[i].key;
                how = s.entries[i].read;
            }
            QImage picture;
            bool failed = false;
            try {
                picture = how == PictureRead::Shape     ? LoadShape(key)
                          : how == PictureRead::Colours ? LoadPictureColours(key)
                                                        : LoadPicture(key);
            } catch (...) {
                // Only the flag is published; Take then returns nullopt and its caller reads the
                // file itself.
                failed = true;
            }
            {
                const std::lock_guard g(s.lock);
                s.entries[i].picture = std::move(picture);
                s.entries[i].failed = failed;
                s.entries[i].done = true;
            }
            s.decoded.notify_all();
        }
    };
    try {
        state_->reader = std::thread(readAll, std::ref(*state_), std::move(list));
    } catch (const std::system_error&) {
        // No thread to read ahead with: every picture is read when it is needed, as without us.
        live.reset();
        state_.reset();
    }
}

PicturePreload::~PicturePreload() {
    if (!state_) return;
    {
        const std::lock_guard guard(liveLock);
        // Unpublished before the join, so a Take arriving now reads its own file instead of
        // waiting.
        live.reset();
    }
    if (state_->reader.joinable()) state_->reader.join();
}

std::optional<QImage> PicturePreload::Take(const QString& file, PictureRead how) {
    std::shared_ptr<State> state;
    {
        const std::lock_guard guard(liveLock);
        state = live.lock();
    }
    if (!state || onReader) return std::nullopt;
    const QString key = keyOf(file);
    std::unique_lock g(state->lock);
    state->decoded.wait(g, [&] { return state->listed; });
    // With duplicate requests only the first matching entry is ever handed out.
    for (State::Entry& e : state->entries) {
        if (e.key != key || e.read != how) continue;
        state->decoded.wait(g, [&] { return e.done; });
        if (e.failed) return std::nullopt;
        return e.picture;
    }
    return std::nullopt;
}

} // namespace zjh
