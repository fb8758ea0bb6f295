#pragma once
// An engine for tests: every call on every object it made goes into one ordered log, as
// "<object>.<Method>(<arguments>)" with the objects named sender1, sender2, ... and recv1, recv2, ...
// in the order they were made; an object's destruction logs "<object>.Release()". Tests set the
// levels the objects report and push frames into them, from any thread; frames reach the handler on
// the UI thread like a real engine's.
#include "platform/av/IZelAvEngine.h"
#include "platform/av/UiFrameDelivery.h"

#include <memory>
#include <string>
#include <vector>

namespace zjh {

using AvCallLog = std::vector<std::string>;

class RecordingAvSender final : public IZelAvSender {
public:
    RecordingAvSender(std::shared_ptr<AvCallLog> log, std::string name);
    ~RecordingAvSender() override;

    std::int32_t GetLevel() override;
    void SetOnFrame(AvFrameHandler handler) override;
    void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) override;
    void Stop() override;

    std::int32_t level = 0;
    // Any thread; reaches the frame handler on the UI thread.
    void PushFrame(std::int32_t byteCount, std::span<const std::uint8_t> pixels) {
        frames_.Deliver(byteCount, pixels);
    }

private:
    std::shared_ptr<AvCallLog> log_;
    std::string name_;
    UiFrameDelivery frames_;
};

class RecordingAvRecv final : public IZelAvRecv {
public:
    RecordingAvRecv(std::shared_ptr<AvCallLog> log, std::string name);
    ~RecordingAvRecv() override;

    std::uint32_t GetLevel() override;
    void SetOnFrame(AvFrameHandler handler) override;
    void Start(std::uint32_t ownUserId, std::uint32_t serverAddress, std::uint16_t mediaPort) override;
    void Stop() override;
    void Idle() override;
    void SetSwitches(bool video, bool audio) override;

    std::uint32_t level = 0;
    void PushFrame(std::int32_t byteCount, std::span<const std::uint8_t> pixels) {
        frames_.Deliver(byteCount, pixels);
    }

private:
    std::shared_ptr<AvCallLog> log_;
    std::string name_;
    UiFrameDelivery frames_;
};

class RecordingAvEngine final : public IZelAvEngine {
public:
    std::shared_ptr<IZelAvSender> CreateZelAvSender() override;
    std::shared_ptr<IZelAvRecv> CreateZelAvReceiver() override;

    const AvCallLog& Calls() const { return *log_; }
    void ClearCalls() { log_->clear(); }
    // The calls of one object, without its name: {"Stop()", "Start(1,2,3)"}.
    std::vector<std::string> CallsOf(const std::string& name) const;

    // The objects made so far that still exist (null otherwise), counting from 0.
    std::shared_ptr<RecordingAvSender> Sender(std::size_t index) const;
    std::shared_ptr<RecordingAvRecv> Receiver(std::size_t index) const;
    std::size_t SendersMade() const { return senders_.size(); }
    std::size_t ReceiversMade() const { return receivers_.size(); }

private:
    std::shared_ptr<AvCallLog> log_ = std::make_shared<AvCallLog>();
    std::vector<std::weak_ptr<RecordingAvSender>> senders_;
    std::vector<std::weak_ptr<RecordingAvRecv>> receivers_;
};

} // namespace zjh
