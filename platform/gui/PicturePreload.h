#pragma once
// Reads pictures ahead of need on a thread of its own. A program that knows which large pictures
// its start-up will read names them first thing; they are decoded while the rest of start-up runs,
// and LoadPicture, LoadPictureColours and LoadShape hand out the decoded picture (waiting for it if
// it is still being read) instead of reading the file again. What nobody asked for is dropped with the
// preload. One preload at a time; everything here is thread-safe.
#include "platform/gui/Picture.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zjh {

class PicturePreload final {
public:
    struct Request {
        QString file;
        PictureRead read = PictureRead::Picture; // as LoadPicture, LoadPictureColours or LoadShape reads it
    };

    // Starts reading `requests` in order. A second preload while one is alive reads nothing.
    explicit PicturePreload(std::vector<Request> requests);
    // The same, with the list itself worked out first on the reading thread (it may read files of
    // its own); Take waits for the list before it looks for a picture in it. A list that throws
    // reads nothing.
    explicit PicturePreload(std::function<std::vector<Request>()> list);
    // Waits for the reading to end and drops every picture no one took.
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // The preloaded picture of `file`, read the given way, once it is decoded; nullopt when no
    // live preload was asked for it. Every caller gets the same (shared) picture.
    static std::optional<QImage> Take(const QString& file, PictureRead how);

    struct State; // the reading's shared state, known to the implementation only

private:
    std::shared_ptr<State> state_;
};

} // namespace zjh
