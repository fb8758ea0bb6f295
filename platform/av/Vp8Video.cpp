/*
 * Wraps libvpx's VP8 encoder and decoder at the fixed kWidth by kHeight size. Each holds its codec
 * context behind a private Context that the destructor frees. The encoder is configured once for
 * constant-rate, zero-lag real-time coding with a bounded key-frame gap. Each Encode wraps the
 * caller's I420 bytes without copying and gathers the output into one reused Frame. The decoder
 * vets a key frame's header before libvpx sees it, then decodes and scales into the caller's
 * Picture.
 */
#include "platform/av/Vp8Video.h"

#include "platform/av/VideoTimings.h"

#include <cstring>
#include <stdexcept>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

namespace zjh::video {

struct Vp8Encoder::Context {
    vpx_codec_ctx_t codec{};
    vpx_image_t image{};
};

// Any failure throws from the constructor, so the destructor's vpx_codec_destroy never meets a
// codec that was not initialised.
Vp8Encoder::Vp8Encoder(int framesPerSecond) : context_(std::make_unique<Context>()) {
    vpx_codec_enc_cfg_t cfg{};
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("no VP8 encoder");
    cfg.g_w = kWidth;
    cfg.g_h = kHeight;
    // One tick per frame, matching Encode's pts_, which steps by one with a duration of 1.
    cfg.g_timebase = {1, framesPerSecond};
    cfg.g_threads = 1;
    // Nothing held back: each picture leaves as soon as it is coded.
    cfg.g_lag_in_frames = 0;
    cfg.g_error_resilient = VPX_ERROR_RESILIENT_DEFAULT;
    cfg.rc_end_usage = VPX_CBR;
    cfg.rc_target_bitrate = kBitrateKbps;
    cfg.rc_min_quantizer = 4;
    cfg.rc_max_quantizer = 56;
    cfg.rc_undershoot_pct = 100;
    cfg.rc_overshoot_pct = 15;
    cfg.rc_buf_initial_sz = 500;
    cfg.rc_buf_optimal_sz = 600;
    cfg.rc_buf_sz = 1000;
    // A frame is never skipped to save bits: a skipped frame would look like a lost one.
    cfg.rc_dropframe_thresh = 0;
    cfg.kf_mode = VPX_KF_AUTO;
    cfg.kf_min_dist = 0;
    // framesPerSecond times kKeyFrameEvery's count: 10 frames per second and a count of 2 allow at
    // most 20 frames between key frames.
    cfg.kf_max_dist = static_cast<unsigned>(framesPerSecond * kKeyFrameEvery.count());
    if (vpx_codec_enc_init(&context_->codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("no VP8 encoder");
    // The fastest real-time settings that still keep a test card sharp at this size.
    vpx_codec_control(&context_->codec, VP8E_SET_CPUUSED, -8);
    vpx_codec_control(&context_->codec, VP8E_SET_NOISE_SENSITIVITY, 0);
    vpx_codec_control(&context_->codec, VP8E_SET_STATIC_THRESHOLD, 1);
    vpx_codec_control(&context_->codec, VP8E_SET_MAX_INTRA_BITRATE_PCT, kMaxKeyFramePercent);
    frame_.bytes.reserve(8192);
}

Vp8Encoder::~Vp8Encoder() {
    vpx_codec_destroy(&context_->codec);
}

const Vp8Encoder::Frame& Vp8Encoder::Encode(const Picture& picture, bool forceKey) {
    // frame_ is reused, so the returned reference holds only until the next Encode; after an
    // encode error it comes back empty.
    frame_.bytes.clear();
    frame_.key = false;
    // libvpx only reads the picture; its image type has no const.
    auto* data = const_cast<std::uint8_t*>(picture.bytes.data());
    // No copy is made: picture.bytes must hold one packed I420 frame of kWidth by kHeight, with
    // alignment 1 and no row padding.
    vpx_img_wrap(&context_->image, VPX_IMG_FMT_I420, kWidth, kHeight, 1, data);
    const vpx_enc_frame_flags_t flags = forceKey ? VPX_EFLAG_FORCE_KF : 0;
    if (vpx_codec_encode(&context_->codec, &context_->image, pts_++, 1, flags, VPX_DL_REALTIME) !=
        VPX_CODEC_OK)
        return frame_;
    vpx_codec_iter_t iter = nullptr;
    // Packets that are not frame data are skipped; all frame packets of this call are joined, and
    // the result is a key frame if any of them is.
    while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&context_->codec, &iter)) {
        if (pkt->kind != VPX_CODEC_CX_FRAME_PKT) continue;
        const auto* bytes = static_cast<const std::uint8_t*>(pkt->data.frame.buf);
        frame_.bytes.insert(frame_.bytes.end(), bytes, bytes + pkt->data.frame.sz);
        frame_.key = frame_.key || (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
    }
    return frame_;
}

struct Vp8Decoder::Context {
    vpx_codec_ctx_t codec{};
};

Vp8Decoder::Vp8Decoder() : context_(std::make_unique<Context>()) {
    vpx_codec_dec_cfg_t cfg{1, kWidth, kHeight};
    if (vpx_codec_dec_init(&context_->codec, vpx_codec_vp8_dx(), &cfg, 0) != VPX_CODEC_OK)
        throw std::runtime_error("no VP8 decoder");
}

Vp8Decoder::~Vp8Decoder() {
    vpx_codec_destroy(&context_->codec);
}

bool Vp8Decoder::IsKeyFrame(std::span<const std::uint8_t> f) {
    // A VP8 key frame: bit 0 of the first byte clear, the start code 9d 01 2a after three bytes,
    // then the width and height in 14 bits each.
    if (f.size() < 10 || (f[0] & 1) != 0) return false;
    if (f[3] != 0x9d || f[4] != 0x01 || f[5] != 0x2a) return false;
    // Bytes 0xb0 and 0x00 give a width of 176; the top two bits of each 16-bit field are dropped.
    const int width = (f[6] | f[7] << 8) & 0x3fff;
    const int height = (f[8] | f[9] << 8) & 0x3fff;
    return width == kWidth && height == kHeight;
}

bool Vp8Decoder::Decode(std::span<const std::uint8_t> frame, Picture& out) {
    // Fewer than three bytes cannot hold a frame tag, so libvpx is not asked.
    if (frame.size() < 3) return false;
    // Only frames whose tag marks a key frame go through IsKeyFrame; inter frames go straight to
    // libvpx.
    if ((frame[0] & 1) == 0 && !IsKeyFrame(frame)) return false;
    if (vpx_codec_decode(&context_->codec, frame.data(), static_cast<unsigned>(frame.size()), nullptr, 0) !=
        VPX_CODEC_OK)
        return false;
    vpx_codec_iter_t iter = nullptr;
    const vpx_image_t* img = vpx_codec_get_frame(&context_->codec, &iter);
    // Even a frame that libvpx accepted is refused unless its picture has exactly the expected
    // format and size.
    if (!img || img->fmt != VPX_IMG_FMT_I420 || img->d_w != kWidth || img->d_h != kHeight) return false;
    const PlanarView view{kWidth,
                          kHeight,
                          img->planes[VPX_PLANE_Y],
                          img->planes[VPX_PLANE_U],
                          img->planes[VPX_PLANE_V],
                          img->stride[VPX_PLANE_Y],
                          img->stride[VPX_PLANE_U]};
    // The view points into libvpx's own buffers, so it is scaled into out before any further
    // decode.
    return ScaleInto(view, out);
}

} // namespace zjh::video
