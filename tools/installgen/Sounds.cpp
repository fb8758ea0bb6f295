// The table's sounds, synthesised at 22050 Hz, 16-bit mono: effects from sines and filtered noise,
// spoken calls through the speech synthesiser when it is there. Every random source is a fixed-seed
// generator, so two builds write the same bytes. Each file is normalised to a peak below full scale.
#include "Generators.h"
#include "InstallWriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zjh::installgen {
namespace {

constexpr int kRate = 22050;
constexpr double kPeak = 0.8;
constexpr double kTwoPi = 2 * M_PI;

using Samples = std::vector<double>;

Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// A fixed-seed generator for the noise parts.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 1664525U + 1013904223U;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1U << 24) * 2 - 1;
    }

private:
    std::uint32_t state_;
};

// A tone of a few harmonics (amplitudes in `partials`) with an exponential decay.
void AddTone(Samples& s, double start, double seconds, double freq, double amp, double decay,
             std::initializer_list<double> partials = {1.0}, double attack = 0.005) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        double v = 0;
        int h = 1;
        for (const double a : partials)
            v += a * std::sin(kTwoPi * freq * h++ * t);
        s[first + i] += amp * env * v;
    }
}

// Noise through a one-pole low-pass (coefficient `smooth`, 0..1), with a decay.
void AddNoise(Samples& s, double start, double seconds, double amp, double decay, double smooth,
              Noise& noise) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    double low = 0, prev = 0;
    for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = noise.Next();
        low += smooth * (n - low);
        // Keep the brighter part: the difference of two low-passes.
        const double band = low - prev * 0.6;
        prev = low;
        s[first + i] += amp * std::exp(-t / decay) * band;
    }
}

// A glide from f0 to f1 with vibrato and a swell, like a voice's "aww".
void AddGlide(Samples& s, double start, double seconds, double f0, double f1, double amp) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, x = t / seconds;
        const double f = f0 + (f1 - f0) * x + 6 * std::sin(kTwoPi * 5.5 * t);
        phase += kTwoPi * f / kRate;
        const double env = std::sin(M_PI * std::min(1.0, x * 1.3)) * (1 - 0.3 * x);
        s[first + i] += amp * std::max(0.0, env) *
                        (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
    }
}

void Normalise(Samples& s, double peak) {
    double top = 0;
    for (const double v : s)
        top = std::max(top, std::abs(v));
    if (top <= 0) return;
    for (double& v : s)
        v *= peak / top;
}

// Short fades at both ends, so no file starts or stops with a click.
void Fade(Samples& s, double seconds = 0.004) {
    const auto n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

void Write(InstallWriter& out, const QString& name, Samples s, double peak = kPeak, bool fade = true) {
    const QString relative = "zjh/res/" + name;
    Normalise(s, peak);
    if (fade) Fade(s);
    std::vector<short> pcm(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767));
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const QByteArray path = out.Prepare(relative).toLocal8Bit();
    SNDFILE* file = sf_open(path.constData(), SFM_WRITE, &info);
    if (!file) return out.Fail(relative, sf_strerror(nullptr));
    const auto frames = static_cast<sf_count_t>(pcm.size());
    const bool ok = sf_write_short(file, pcm.data(), frames) == frames;
    sf_close(file);
    if (!ok) out.Fail(relative, "short write");
}

// A spoken Mandarin word from the speech synthesiser, trimmed of its silence; empty when the
// synthesiser is missing or fails.
Samples Speak(const QString& espeak, const QString& text, const QString& voice, int pitch, int speed) {
    if (espeak.isEmpty()) return {};
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString wav = dir.filePath("speech.wav");
    QProcess process;
    process.start(espeak,
                  {"-v", voice, "-p", QString::number(pitch), "-s", QString::number(speed), "-w", wav, text});
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    SF_INFO info{};
    SNDFILE* file = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file) return {};
    std::vector<double> raw(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_read_double(file, raw.data(), static_cast<sf_count_t>(raw.size()));
    sf_close(file);
    Samples s;
    for (std::size_t i = 0; i < raw.size(); i += static_cast<std::size_t>(info.channels))
        s.push_back(raw[i]);
    if (info.samplerate != kRate) {
        // Linear resampling to the files' common rate.
        Samples r(static_cast<std::size_t>(static_cast<double>(s.size()) * kRate / info.samplerate));
        for (std::size_t i = 0; i < r.size(); ++i) {
            const double at = static_cast<double>(i) * info.samplerate / kRate;
            const auto k = static_cast<std::size_t>(at);
            const double f = at - static_cast<double>(k);
            r[i] = k + 1 < s.size() ? s[k] * (1 - f) + s[k + 1] * f : s.back();
        }
        s = std::move(r);
    }
    const auto loud = [](double v) { return std::abs(v) > 0.01; };
    const auto begin = std::find_if(s.begin(), s.end(), loud);
    const auto end = std::find_if(s.rbegin(), s.rend(), loud).base();
    if (begin >= end) return {};
    Samples trimmed(begin, end);
    trimmed.resize(trimmed.size() + kRate / 20, 0.0);
    return trimmed;
}

// Used when the synthesiser is not there: two short voiced blips, high then low.
Samples Call(double f) {
    Samples s = Silence(0.45);
    AddTone(s, 0.0, 0.18, f, 0.6, 0.08, {1, 0.5, 0.3, 0.2});
    AddTone(s, 0.2, 0.22, f * 0.75, 0.6, 0.1, {1, 0.5, 0.3, 0.2});
    return s;
}

Samples SpokenOr(const QString& espeak, const QString& text, const QString& voice, int pitch,
                 double fallback) {
    Samples s = Speak(espeak, text, voice, pitch, 150);
    return s.empty() ? Call(fallback) : s;
}

// A quiet music-box tune over a soft drone. Every note is added into a circular buffer, so the
// tails of the last notes ring on into the first bar and the file loops without a seam; the
// drone's frequencies are whole multiples of 1 / loop length.
Samples BackgroundLoop() {
    constexpr double kLoop = 16.0;
    const auto n = static_cast<std::size_t>(kLoop * kRate);
    Samples s(n, 0.0);
    const double scale[] = {220.0, 261.625, 293.625, 329.625, 392.0, 440.0, 523.25, 587.3125};
    const int tune[32] = {4, 2, 3, 0, 5, 4, 2, 1, 3, 4, 6, 5, 4, 2, 3, 2,
                          0, 2, 4, 5, 7, 6, 4, 3, 2, 3, 4, 2, 1, 2, 0, -1};
    for (int k = 0; k < 32; ++k) {
        if (tune[k] < 0) continue;
        const double f = scale[tune[k]];
        const auto start = static_cast<std::size_t>(k * 0.5 * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(2.5 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.5);
            const double v = std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t) +
                             0.08 * std::sin(kTwoPi * 3.01 * f * t);
            s[(start + i) % n] += 0.3 * env * v;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double swell = 0.7 + 0.3 * std::sin(kTwoPi * t / kLoop);
        s[i] += 0.12 * swell * (std::sin(kTwoPi * 110.0 * t) + 0.5 * std::sin(kTwoPi * 164.8125 * t));
    }
    return s;
}

} // namespace

void WriteSounds(InstallWriter& out, const QString& espeak) {
    Noise noise(20260101);
    Write(out, "back01.wav", BackgroundLoop(), 0.3, false);

    Samples start = Silence(1.1);
    for (int k = 0; k < 8; ++k)
        AddNoise(start, 0.03 * k, 0.05, 0.5, 0.012, 0.5, noise);
    AddTone(start, 0.3, 0.8, 1046.5, 0.35, 0.25, {1, 0.3});
    AddTone(start, 0.42, 0.7, 1318.5, 0.35, 0.25, {1, 0.3});
    AddTone(start, 0.54, 0.56, 1568.0, 0.4, 0.3, {1, 0.3});
    Write(out, "start.wav", start);

    const QString voice = "cmn";
    Write(out, "Goodbye01.wav", SpokenOr(espeak, QStringLiteral("再见"), voice, 50, 440));
    Write(out, "men_Goodbye01.wav", SpokenOr(espeak, QStringLiteral("再见了"), voice + "+m3", 30, 220));
    Write(out, "girl_Goodbye01.wav", SpokenOr(espeak, QStringLiteral("拜拜"), voice + "+f2", 70, 520));

    Samples win = Silence(1.6);
    const double fanfare[] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k)
        AddTone(win, 0.12 * k, k == 3 ? 1.3 : 0.3, fanfare[k], 0.4, k == 3 ? 0.5 : 0.15, {1, 0.6, 0.4, 0.2});
    AddTone(win, 0.36, 1.2, 783.99, 0.25, 0.5, {1, 0.5, 0.3});
    AddTone(win, 0.36, 1.2, 659.25, 0.25, 0.5, {1, 0.5, 0.3});
    Write(out, "win.wav", win);

    Samples smile = Silence(0.7);
    AddTone(smile, 0.0, 0.25, 880.0, 0.5, 0.08, {1, 0.4});
    AddTone(smile, 0.1, 0.3, 1174.7, 0.5, 0.1, {1, 0.4});
    AddTone(smile, 0.2, 0.5, 1760.0, 0.45, 0.15, {1, 0.3});
    Write(out, "smile01.wav", smile);

    Samples sigh = Silence(1.0);
    AddGlide(sigh, 0.02, 0.9, 520, 300, 0.5);
    AddNoise(sigh, 0.0, 0.95, 0.15, 0.5, 0.2, noise);
    Write(out, "girl_sigh01.wav", sigh);

    Samples timer = Silence(0.95);
    for (int k = 0; k < 3; ++k)
        AddTone(timer, 0.3 * k, 0.14, 1318.5, 0.5, 0.06, {1, 0.2});
    Write(out, "timer_over.wav", timer);

    Samples card = Silence(0.09);
    AddNoise(card, 0.0, 0.08, 0.8, 0.014, 0.7, noise);
    AddTone(card, 0.0, 0.05, 180.0, 0.2, 0.012);
    Write(out, "card.wav", card);

    Samples bet = Silence(0.35);
    for (const double at : {0.0, 0.075, 0.13}) {
        AddTone(bet, at, 0.2, 2093.0, 0.25, 0.035, {1}, 0.001);
        AddTone(bet, at, 0.2, 3421.0, 0.2, 0.028, {1}, 0.001);
        AddTone(bet, at, 0.2, 5277.0, 0.15, 0.02, {1}, 0.001);
        AddNoise(bet, at, 0.01, 0.2, 0.003, 0.9, noise);
    }
    Write(out, "bet.wav", bet);

    Write(out, "look.wav", SpokenOr(espeak, QStringLiteral("看牌"), voice, 55, 600));
    Write(out, "gen.wav", SpokenOr(espeak, QStringLiteral("跟注"), voice, 55, 500));
    Write(out, "m_kai1.wav", SpokenOr(espeak, QStringLiteral("开牌"), voice + "+m3", 35, 300));
    Write(out, "m_kou1.wav", SpokenOr(espeak, QStringLiteral("弃牌"), voice + "+m3", 35, 260));

    Samples lost = Silence(1.3);
    const double fall[] = {392.0, 349.23, 311.13};
    for (int k = 0; k < 3; ++k)
        AddTone(lost, 0.28 * k, k == 2 ? 1.0 : 0.3, fall[k], 0.45, k == 2 ? 0.4 : 0.12, {1, 0.7, 0.5, 0.3});
    Write(out, "lost.wav", lost);

    // The player's turn: two soft bell notes rising, unlike every other sound of the round.
    Samples turn = Silence(0.9);
    AddTone(turn, 0.0, 0.5, 659.25, 0.45, 0.2, {1, 0.4, 0.2});
    AddTone(turn, 0.16, 0.7, 987.77, 0.45, 0.28, {1, 0.4, 0.2});
    Write(out, "turn.wav", turn);
}

} // namespace zjh::installgen
