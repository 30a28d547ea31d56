// The VP9 encoder of the WebM recordings: see vp9_encoder.h.
#include "host/outputs/recording/video/vp9_encoder.h"

#include <vpx/vp8cx.h>

#include <algorithm>

namespace {

constexpr int kThreads = 4;          // more bring little on pictures that barely change, each costs memory
constexpr int kTileColumnsLog2 = 2;  // 4 tile columns, for the threads to share a frame's rows
constexpr int kQuality = 24;         // constant quality: the quantiser level of every frame
constexpr int kSpeed = 8;            // the real-time mode's speed; 9 makes the files 1.27 times larger
constexpr unsigned kKeyFrameDistance = 600;

std::string CodecError(vpx_codec_ctx_t& codec, const std::string& what) {
  std::string text = what + ": " + vpx_codec_error(&codec);
  if (const char* detail = vpx_codec_error_detail(&codec)) text += std::string(" (") + detail + ")";
  return text;
}

}  // namespace

bool Vp9Open(Vp9Encoder& e, int width, int height, std::string& error) {
  vpx_codec_iface_t* iface = vpx_codec_vp9_cx();
  vpx_codec_enc_cfg_t cfg;
  if (vpx_codec_enc_config_default(iface, &cfg, 0) != VPX_CODEC_OK) {
    error = "cannot set up the VP9 encoder";
    return false;
  }
  cfg.g_w = static_cast<unsigned>(width);
  cfg.g_h = static_cast<unsigned>(height);
  cfg.g_profile = 0;
  cfg.g_bit_depth = VPX_BITS_8;
  cfg.g_input_bit_depth = 8;
  cfg.g_timebase = {1, 1000};
  cfg.g_threads = kThreads;
  cfg.g_lag_in_frames = 0;  // the real-time mode looks ahead at nothing: no frame held back
  cfg.g_pass = VPX_RC_ONE_PASS;
  cfg.g_error_resilient = 0;
  cfg.rc_end_usage = VPX_Q;
  cfg.rc_dropframe_thresh = 0;          // every change of the screen shows
  cfg.kf_max_dist = kKeyFrameDistance;  // for seeking
  if (vpx_codec_enc_init(&e.codec, iface, &cfg, 0) != VPX_CODEC_OK) {
    error = CodecError(e.codec, "cannot start the VP9 encoder");
    return false;
  }
  e.open = true;
  e.mbCols = (width + 15) / 16;
  e.mbRows = (height + 15) / 16;
  const struct {
    int id, value;
  } controls[] = {
      {VP8E_SET_CPUUSED, kSpeed},
      {VP8E_SET_STATIC_THRESHOLD, 0},
      {VP8E_SET_CQ_LEVEL, kQuality},
      {VP9E_SET_TILE_COLUMNS, kTileColumnsLog2},
      {VP9E_SET_COLOR_SPACE, VPX_CS_BT_709},
      {VP9E_SET_COLOR_RANGE, VPX_CR_STUDIO_RANGE},
      {VP9E_SET_TARGET_LEVEL, 255},  // no level to keep to
      // No loop filter on any frame (2): it only smooths the sharp edges of flat colours, and
      // its pass over the whole frame took a tenth of a run's CPU time and a sixth of its wall
      // time, for files 1.002-1.005 times the size.
      {VP9E_SET_DISABLE_LOOPFILTER, 2},
      {VP9E_SET_ROW_MT, 1},
      {VP9E_SET_TUNE_CONTENT, VP9E_CONTENT_SCREEN},  // screen content: a quarter smaller at the same quality
  };
  for (const auto& c : controls) {
    if (vpx_codec_control_(&e.codec, c.id, c.value) != VPX_CODEC_OK) {
      error = CodecError(e.codec, "cannot set up the VP9 encoder");
      return false;
    }
  }
  // The planes are set for each frame.
  vpx_img_wrap(&e.image, VPX_IMG_FMT_I420, static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
               reinterpret_cast<unsigned char*>(1));
  e.image.range = VPX_CR_STUDIO_RANGE;
  return true;
}

void Vp9ClearMap(const Vp9Encoder& e, Vp9ChangeMap& map) {
  map.cols = e.mbCols;
  map.rows = e.mbRows;
  map.active.assign(static_cast<size_t>(map.cols) * static_cast<size_t>(map.rows), 0);
  map.marked = 0;
}

void Vp9MarkChanged(Vp9ChangeMap& map, int x0, int y0, int x1, int y1) {
  if (x1 <= x0 || y1 <= y0) return;
  const int c0 = std::max(x0, 0) / 16, c1 = std::min((x1 + 15) / 16, map.cols);
  const int r0 = std::max(y0, 0) / 16, r1 = std::min((y1 + 15) / 16, map.rows);
  for (int r = r0; r < r1; ++r) {
    unsigned char* row = map.active.data() + static_cast<size_t>(r) * static_cast<size_t>(map.cols);
    for (int c = c0; c < c1; ++c) {
      map.marked += row[c] == 0;
      row[c] = 1;
    }
  }
}

bool Vp9Encode(Vp9Encoder& e, const Vp9Image* image, const Vp9ChangeMap* map, int64_t ms,
               std::string& error) {
  e.iterator = nullptr;
  if (!image) {
    if (vpx_codec_encode(&e.codec, nullptr, 0, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK) {
      error = CodecError(e.codec, "cannot finish the encoding");
      return false;
    }
    return true;
  }
  // A map that marks everything would only cost the segment map's bits: none then, which the
  // encoder takes as every block active.
  const bool partial =
      map && map->cols == e.mbCols && map->rows == e.mbRows && map->marked < map->cols * map->rows;
  if (partial || e.mapSet) {
    vpx_active_map_t active{};
    active.rows = static_cast<unsigned>(e.mbRows);
    active.cols = static_cast<unsigned>(e.mbCols);
    active.active_map = partial ? const_cast<unsigned char*>(map->active.data()) : nullptr;
    if (vpx_codec_control(&e.codec, VP8E_SET_ACTIVEMAP, &active) != VPX_CODEC_OK) {
      error = CodecError(e.codec, "cannot mark the changed blocks");
      return false;
    }
    e.mapSet = partial;
  }
  for (int p = 0; p < 3; ++p) {
    e.image.planes[p] = const_cast<unsigned char*>(image->planes[p]);
    e.image.stride[p] = image->strides[p];
  }
  // The duration of one tick: the length of a frame is known only when the next one comes, and
  // the file carries it (webm_stream.cpp).
  if (vpx_codec_encode(&e.codec, &e.image, ms, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK) {
    error = CodecError(e.codec, "cannot encode a frame");
    return false;
  }
  return true;
}

bool Vp9NextPacket(Vp9Encoder& e, Vp9Packet& packet) {
  while (const vpx_codec_cx_pkt_t* p = vpx_codec_get_cx_data(&e.codec, &e.iterator)) {
    if (p->kind != VPX_CODEC_CX_FRAME_PKT) continue;
    packet.data = static_cast<const uint8_t*>(p->data.frame.buf);
    packet.size = p->data.frame.sz;
    packet.ms = p->data.frame.pts;
    packet.key = (p->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
    return true;
  }
  return false;
}

void Vp9Close(Vp9Encoder& e) {
  if (e.open) vpx_codec_destroy(&e.codec);
  e.open = false;
}
