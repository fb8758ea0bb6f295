/*
 * Test doubles that append one string per call to a log shared by the engine and every object it
 * made, so entries from all objects stay in one order. The engine keeps only weak pointers, so the
 * test's references decide when an object dies and logs its Release. Names count every object of a
 * kind ever made, destroyed ones included, so a name is never reused. SetOnFrame hands the handler
 * to UiFrameDelivery, which PushFrame feeds.
 */
#include "platform/av/RecordingAvEngine.h"

namespace zjh {
namespace {

// Args(5, 16, 9000) gives "(5,16,9000)": the address is logged as its decimal 32-bit form.
std::string Args(std::uint32_t userId, std::uint32_t address, std::uint16_t port) {
    return "(" + std::to_string(userId) + "," + std::to_string(address) + "," + std::to_string(port) + ")";
}

std::string Flag(bool value) {
    return value ? "true" : "false";
}

} // namespace

RecordingAvSender::RecordingAvSender(std::shared_ptr<AvCallLog> log, std::string name)
    : log_(std::move(log)), name_(std::move(name)) {}

RecordingAvSender::~RecordingAvSender() {
    log_->push_back(name_ + ".Release()");
}

std::int32_t RecordingAvSender::GetLevel() {
    log_->push_back(name_ + ".GetLevel()");
    return level;
}

void RecordingAvSender::SetOnFrame(AvFrameHandler handler) {
    // Only whether a handler is set goes into the log; an empty handler logs false and is still
    // passed on.
    log_->push_back(name_ + ".SetOnFrame(" + Flag(static_cast<bool>(handler)) + ")");
    frames_.SetHandler(std::move(handler));
}

void RecordingAvSender::Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) {
    log_->push_back(name_ + ".Start" + Args(ownUserId, serverAddress, mediaPort));
}

void RecordingAvSender::Stop() {
    log_->push_back(name_ + ".Stop()");
}

RecordingAvRecv::RecordingAvRecv(std::shared_ptr<AvCallLog> log, std::string name)
    : log_(std::move(log)), name_(std::move(name)) {}

RecordingAvRecv::~RecordingAvRecv() {
    log_->push_back(name_ + ".Release()");
}

std::uint32_t RecordingAvRecv::GetLevel() {
    log_->push_back(name_ + ".GetLevel()");
    return level;
}

void RecordingAvRecv::SetOnFrame(AvFrameHandler handler) {
    log_->push_back(name_ + ".SetOnFrame(" + Flag(static_cast<bool>(handler)) + ")");
    frames_.SetHandler(std::move(handler));
}

void RecordingAvRecv::Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) {
    log_->push_back(name_ + ".Start" + Args(ownUserId, serverAddress, mediaPort));
}

void RecordingAvRecv::Stop() {
    log_->push_back(name_ + ".Stop()");
}

void RecordingAvRecv::Idle() {
    log_->push_back(name_ + ".Idle()");
}

void RecordingAvRecv::SetSwitches(bool video, bool audio) {
    log_->push_back(name_ + ".SetSwitches(" + Flag(video) + "," + Flag(audio) + ")");
}

std::shared_ptr<IZelAvSender> RecordingAvEngine::CreateZelAvSender() {
    // With two senders already made, this one is sender3, even if the first two are gone.
    auto sender = std::make_shared<RecordingAvSender>(log_, "sender" + std::to_string(senders_.size() + 1));
    senders_.push_back(sender);
    return sender;
}

std::shared_ptr<IZelAvRecv> RecordingAvEngine::CreateZelAvReceiver() {
    auto receiver = std::make_shared<RecordingAvRecv>(log_, "recv" + std::to_string(receivers_.size() + 1));
    receivers_.push_back(receiver);
    return receiver;
}

std::vector<std::string> RecordingAvEngine::CallsOf(const std::string& name) const {
    std::vector<std::string> calls;
    // The dot keeps "sender1" from also matching "sender10.Stop()".
    const std::string prefix = name + ".";
    for (const std::string& call : *log_)
        if (call.starts_with(prefix)) calls.push_back(call.substr(prefix.size()));
    return calls;
}

std::shared_ptr<RecordingAvSender> RecordingAvEngine::Sender(std::size_t index) const {
    // Null both for an index never made and for an object already destroyed.
    return index < senders_.size() ? senders_[index].lock() : nullptr;
}

std::shared_ptr<RecordingAvRecv> RecordingAvEngine::Receiver(std::size_t index) const {
    return index < receivers_.size() ? receivers_[index].lock() : nullptr;
}

} // namespace zjh
