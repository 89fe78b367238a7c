#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace cf {

void Mixer::Ramp::set(float to, float seconds) {
  target = to;
  const float frames = std::max(1.0f, seconds * float(kMixRate));
  step = (to - value) / frames;
  if (seconds <= 0) value = to, step = 0;
}

float Mixer::Ramp::next() {
  if (value != target) {
    value += step;
    // Rounding can carry value past the target, so it is snapped there; that exact equality is
    // what ends the ramp.
    if ((step > 0 && value >= target) || (step < 0 && value <= target) || step == 0) value = target;
  }
  return value;
}

void Mixer::Ramp::skip(size_t frames) {
  if (value == target) return;
  value += step * float(frames);
  if ((step > 0 && value >= target) || (step < 0 && value <= target) || step == 0) value = target;
}

// start takes it for granted that its search ends with a voice, so there is at least one.
Mixer::Mixer(size_t voices) : voices_(std::max<size_t>(1, voices)) { retained_.reserve(64); }

Mixer::~Mixer() = default;

bool Mixer::push(const Command& c) {
  const size_t head = head_.load(std::memory_order_relaxed);
  if (head - tail_.load(std::memory_order_acquire) >= kRing) return false;
  ring_[head % kRing] = c;
  head_.store(head + 1, std::memory_order_release);
  return true;
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  // An empty clip must not reach a voice: wrapping a loop calls fmod with the clip's length.
  if (!clip || clip->frames() == 0) return 0;
  // Commands and voices carry a raw pointer, so this shared_ptr keeps the clip alive while the
  // mixing side uses it.
  if (std::find(retained_.begin(), retained_.end(), clip) == retained_.end()) retained_.push_back(clip);
  Command c;
  c.op = Op::Play;
  c.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  c.clip = clip.get();
  c.params = params;
  if (!push(c)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  return c.id;
}

// What a to d hold depends on op, so each caller's order must match its case in apply. A bus, for
// instance, travels as a float in a.
void Mixer::send(Op op, VoiceId id, float a, float b, float c, float d) {
  Command cmd;
  cmd.op = op, cmd.id = id, cmd.a = a, cmd.b = b, cmd.c = c, cmd.d = d;
  push(cmd);
}

void Mixer::stop(VoiceId id, float fadeSeconds) { send(Op::Stop, id, fadeSeconds); }
void Mixer::setGain(VoiceId id, float gain, float seconds) { send(Op::Gain, id, gain, seconds); }
void Mixer::setPitch(VoiceId id, float pitch) { send(Op::Pitch, id, pitch); }
void Mixer::setPan(VoiceId id, float pan) { send(Op::Pan, id, pan); }
void Mixer::setBusVolume(Bus bus, float volume, float seconds) { send(Op::BusVolume, 0, float(bus), volume, seconds); }
void Mixer::setMasterVolume(float volume, float seconds) { send(Op::Master, 0, volume, seconds); }
void Mixer::stopBus(Bus bus, float fadeSeconds) { send(Op::StopBus, 0, float(bus), fadeSeconds); }

void Mixer::duckMusic(float level, float attack, float hold, float release) {
  send(Op::Duck, 0, level, attack, hold, release);
}

// ---- audio thread ----

Mixer::Voice* Mixer::find(VoiceId id) {
  // An id whose voice has ended or been taken over is not found, so late commands for it do
  // nothing.
  for (Voice& v : voices_)
    if (v.active && v.id == id) return &v;
  return nullptr;
}

// Panning only lowers the far side: 0 gives 1 and 1, while 0.5 gives 0.5 left and 1 right.
void Mixer::panGains(float pan, float& left, float& right) {
  pan = std::clamp(pan, -1.0f, 1.0f);
  left = std::min(1.0f, 1.0f - pan);
  right = std::min(1.0f, 1.0f + pan);
}

// A free voice, else the lowest priority one (the oldest among equals) if it
// does not outrank the newcomer.
void Mixer::start(const Command& c) {
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.active) {
      slot = &v;
      break;
    }
  if (!slot) {
    for (Voice& v : voices_)
      if (!slot || v.priority < slot->priority || (v.priority == slot->priority && v.order < slot->order)) slot = &v;
    if (slot->priority > c.params.priority) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  Voice& v = *slot;
  v = Voice{};
  v.active = true;
  v.id = c.id;
  v.clip = c.clip;
  v.frames = double(c.clip->frames());
  v.pitch = std::max(0.0f, c.params.pitch);
  panGains(c.params.pan, v.panL, v.panR);
  v.loop = c.params.loop;
  v.bus = c.params.bus;
  v.priority = c.params.priority;
  v.order = order_++;
  v.gain.jump(c.params.gain);
  if (c.params.fadeIn > 0) {
    v.fade.jump(0);
    v.fade.set(1, c.params.fadeIn);
  }
}

void Mixer::apply(const Command& c) {
  switch (c.op) {
    case Op::Play:
      start(c);
      break;
    case Op::Stop:
      if (Voice* v = find(c.id)) {
        // A faded stop leaves the voice active; mixVoice or advance frees it once the fade has
        // reached zero.
        if (c.a <= 0) v->active = false;
        else v->stopping = true, v->fade.set(0, c.a);
      }
      break;
    case Op::Gain:
      if (Voice* v = find(c.id)) v->gain.set(c.a, c.b);
      break;
    case Op::Pitch:
      if (Voice* v = find(c.id)) v->pitch = std::max(0.0f, c.a);
      break;
    case Op::Pan:
      if (Voice* v = find(c.id)) panGains(c.a, v->panL, v->panR);
      break;
    case Op::BusVolume:
      bus_[size_t(c.a) & 1].set(std::clamp(c.b, 0.0f, 1.0f), c.c);
      break;
    case Op::Master:
      master_.set(std::clamp(c.a, 0.0f, 1.0f), c.b);
      break;
    case Op::Duck:
      duck_.level = std::clamp(c.a, 0.0f, 1.0f);
      duck_.attack = c.b;
      // The hold counts from the start of the duck and so includes the attack: 0.08 s and 1.6 s
      // give about 80640 frames at 48 kHz.
      duck_.holdFrames = int64_t((c.b + c.c) * float(kMixRate));
      duck_.release = c.d;
      duck_.active = true;
      duck_.gain.set(duck_.level, duck_.attack);
      break;
    case Op::StopBus:
      for (Voice& v : voices_)
        if (v.active && v.bus == Bus(size_t(c.a) & 1)) {
          if (c.b <= 0) v.active = false;
          else v.stopping = true, v.fade.set(0, c.b);
        }
      break;
  }
}

// The per-frame gain of each bus for this block: volume ramps, the duck, the master.
void Mixer::busGains(size_t frames) {
  // The shared ramps advance once per frame here, not once per voice, so this runs once per block,
  // before the voices are mixed.
  for (size_t i = 0; i < frames; ++i) {
    if (duck_.active && duck_.holdFrames-- <= 0) {
      duck_.active = false;
      duck_.gain.set(1, duck_.release);
    }
    const float master = master_.next();
    gains_[0][i] = bus_[0].next() * master;
    gains_[1][i] = bus_[1].next() * duck_.gain.next() * master;
  }
}

void Mixer::mixVoice(Voice& v, float* out, size_t frames) {
  const float* s = v.clip->samples.data();
  const size_t n = v.clip->frames();
  // A clip still decoding plays what is there; frames not yet decoded are silence, and time goes on.
  const size_t ready = v.clip->readyFrames();
  const size_t ch = size_t(v.clip->channels);
  const float* busGain = gains_[size_t(v.bus) & 1].data();
  const double len = double(n);
  for (size_t i = 0; i < frames; ++i) {
    if (v.pos >= len) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      v.pos = std::fmod(v.pos, len);
    }
    const size_t i0 = size_t(v.pos);
    size_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
    if (i1 >= ready) i1 = i0;
    const float frac = float(v.pos - double(i0));
    float left = 0, right = 0;
    if (i0 < ready) {
      const float l0 = s[i0 * ch], l1 = s[i1 * ch];
      left = right = l0 + (l1 - l0) * frac;
      if (ch == 2) {
        const float r0 = s[i0 * ch + 1], r1 = s[i1 * ch + 1];
        right = r0 + (r1 - r0) * frac;
      }
    }
    const float g = v.gain.next() * v.fade.next() * busGain[i];
    out[2 * i] += left * g * v.panL;
    out[2 * i + 1] += right * g * v.panR;
    v.pos += v.pitch;
  }
  if (v.stopping && !v.fade.moving() && v.fade.value <= 0) v.active = false;
}

void Mixer::applyPending(size_t upTo) {
  // Commands past upTo stay queued for a later call. The loop stops on equality, so upTo must not
  // lie behind tail_.
  const size_t head = std::min(head_.load(std::memory_order_acquire), upTo);
  for (size_t t = tail_.load(std::memory_order_relaxed); t != head; ++t) apply(ring_[t % kRing]);
  tail_.store(head, std::memory_order_release);
}

void Mixer::advance(size_t frames, size_t upTo) {
  applyPending(upTo);
  if (duck_.active) {
    duck_.holdFrames -= int64_t(frames);
    if (duck_.holdFrames <= 0) duck_.active = false, duck_.gain.set(1, duck_.release);
  }
  duck_.gain.skip(frames);
  master_.skip(frames);
  bus_[0].skip(frames);
  bus_[1].skip(frames);
  int playing = 0;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const double len = v.frames;
    v.pos += double(v.pitch) * double(frames);
    v.gain.skip(frames);
    v.fade.skip(frames);
    if (v.pos >= len) {
      if (v.loop) v.pos = std::fmod(v.pos, len);
      else v.active = false;
    }
    if (v.stopping && !v.fade.moving() && v.fade.value <= 0) v.active = false;
    playing += v.active ? 1 : 0;
  }
  playing_.store(playing, std::memory_order_relaxed);
  rendered_.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::render(float* out, size_t frames, size_t upTo) {
  applyPending(upTo);

  std::memset(out, 0, frames * 2 * sizeof(float));
  uint64_t clipped = 0;
  for (size_t done = 0; done < frames;) {
    const size_t block = std::min(kBlock, frames - done);
    float* dst = out + 2 * done;
    busGains(block);
    for (Voice& v : voices_)
      if (v.active) mixVoice(v, dst, block);
    for (size_t i = 0; i < 2 * block; ++i) {
      const float x = dst[i];
      // Clamped only after the voices are summed: two at 0.8 make 1.6, which becomes 1. The count
      // is of samples, so one stereo frame can add two.
      if (x > 1.0f || x < -1.0f) {
        dst[i] = x > 0 ? 1.0f : -1.0f;
        ++clipped;
      }
    }
    done += block;
  }
  int playing = 0;
  for (const Voice& v : voices_) playing += v.active ? 1 : 0;
  playing_.store(playing, std::memory_order_relaxed);
  if (clipped) clipped_.fetch_add(clipped, std::memory_order_relaxed);
  rendered_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace cf
