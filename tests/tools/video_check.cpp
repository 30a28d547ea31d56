// Decodes a video recording with FFmpeg's libraries and checks it against the run it recorded.
//
//   video_check FILE.mp4|FILE.webm [--timeline MS] [--speed F] [--snapshots DIR --trace FILE]
//
// Always: one video stream, H.264 (High or Main profile) in MP4 with its index before the
// pictures, or VP9 (profile 0) in WebM; yuv420p; even 4:3 frame size; timestamps rising.
// --timeline (with --speed, default 1): the frames last the timeline divided by the speed, to the
// millisecond. --snapshots and --trace (of the same run): the picture shown in the middle of every
// pause of 40 ms or more, and the last one, match the snapshot of the screen scaled by the
// nearest-pixel rule and carried through yuv420p as the recorder does (the codec is lossy: a peak
// signal-to-noise ratio of at least 33 dB, and nearer to its own screen than to the screen before
// it). Prints one summary line.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/picture/picture_scaling.h"
#include "pause_snapshots.h"

namespace {

#define Fail(...) ToolFail("video_check", __VA_ARGS__)

// The snapshot of the screen scaled by the nearest-pixel rule, then through yuv420p and back the way the
// recorder converts it: what a lossless codec would show. What remains is the codec's own loss.
bool Expected(const std::string& path, int W, int H, std::vector<uint32_t>& out) {
  RgbImage src, scaled;
  if (!ReadSnapshot(path, src)) return false;
  ScaleNearest(src, W, H, scaled);
  const std::vector<uint32_t>& rgb = scaled.pixels;
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  SwsContext* down = sws_getContext(W, H, AV_PIX_FMT_BGR0, W, H, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND,
                                    nullptr, nullptr, nullptr);
  SwsContext* up = sws_getContext(W, H, AV_PIX_FMT_YUV420P, W, H, AV_PIX_FMT_BGR0, SWS_BILINEAR | SWS_ACCURATE_RND,
                                  nullptr, nullptr, nullptr);
  sws_setColorspaceDetails(down, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  sws_setColorspaceDetails(up, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  AVFrame* yuv = av_frame_alloc();
  yuv->format = AV_PIX_FMT_YUV420P;
  yuv->width = W;
  yuv->height = H;
  av_frame_get_buffer(yuv, 0);
  const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
  const int strides[1] = {W * 4};
  sws_scale(down, in, strides, 0, H, yuv->data, yuv->linesize);
  out.resize(rgb.size());
  uint8_t* back[1] = {reinterpret_cast<uint8_t*>(out.data())};
  sws_scale(up, yuv->data, yuv->linesize, 0, H, back, strides);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  av_frame_free(&yuv);
  sws_freeContext(down);
  sws_freeContext(up);
  return true;
}

double Psnr(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const double d = static_cast<double>((a[i] >> shift) & 0xFF) - static_cast<double>((b[i] >> shift) & 0xFF);
      sum += d * d;
    }
  }
  const double mse = sum / (3.0 * static_cast<double>(a.size()));
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The order of the top-level MP4 boxes: the index (moov) must come before the pictures (mdat).
bool IndexFirst(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[8];
  while (in.read(reinterpret_cast<char*>(head), 8)) {
    const uint64_t size = (uint64_t{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    const std::string type(reinterpret_cast<char*>(head) + 4, 4);
    if (type == "moov") return true;
    if (type == "mdat" || size < 8) return false;
    in.seekg(static_cast<std::streamoff>(size - 8), std::ios::cur);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: video_check FILE [--timeline MS] [--speed F] [--snapshots DIR --trace FILE]");
  const std::string path = argv[1];
  std::string snapshots, trace;
  long long timeline = -1;
  double speed = 1.0;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--timeline") timeline = std::atoll(argv[i + 1]);
    else if (opt == "--speed") speed = std::atof(argv[i + 1]);
    else if (opt == "--snapshots") snapshots = argv[i + 1];
    else if (opt == "--trace") trace = argv[i + 1];
    else return Fail("unknown option %s", opt.c_str());
  }
  if (snapshots.empty() != trace.empty()) return Fail("--snapshots and --trace go together");
  std::map<long long, long long> lengths;
  if (!trace.empty() && !ReadPauseLengths(trace, lengths)) return Fail("cannot read %s", trace.c_str());
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return Fail("cannot open %s", path.c_str());
  if (avformat_find_stream_info(format, nullptr) < 0) return Fail("%s has no stream information", path.c_str());
  if (format->nb_streams != 1) return Fail("%s has %u streams", path.c_str(), format->nb_streams);
  const AVStream* stream = format->streams[0];
  const AVCodecParameters* par = stream->codecpar;
  const bool mp4 = std::strstr(format->iformat->name, "mp4") != nullptr;
  const bool webm = std::strstr(format->iformat->name, "webm") != nullptr;
  if (mp4) {
    if (par->codec_id != AV_CODEC_ID_H264) return Fail("an MP4 that is not H.264");
    if (par->profile != FF_PROFILE_H264_HIGH && par->profile != FF_PROFILE_H264_MAIN) return Fail("H.264 profile %d", par->profile);
    if (!IndexFirst(path)) return Fail("the MP4's index is not before its pictures");
    // What hardware players take: level 4.1 for every size it holds (up to 8192 macroblocks).
    const int macroblocks = ((par->width + 15) / 16) * ((par->height + 15) / 16);
    if (macroblocks <= 8192 && par->level > 41) return Fail("H.264 level %d at %dx%d, above 4.1", par->level, par->width, par->height);
  } else if (webm) {
    if (par->codec_id != AV_CODEC_ID_VP9) return Fail("a WebM that is not VP9");
    if (par->profile != FF_PROFILE_VP9_0) return Fail("VP9 profile %d", par->profile);
  } else {
    return Fail("%s is neither MP4 nor WebM (%s)", path.c_str(), format->iformat->name);
  }
  if (par->format != AV_PIX_FMT_YUV420P) return Fail("pixel format %d, not yuv420p", par->format);
  const int W = par->width, H = par->height;
  if (W % 2 || H % 2 || W * 3 != H * 4) return Fail("frame size %dx%d is not an even 4:3", W, H);

  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, par);
  codec->pkt_timebase = stream->time_base;
  if (avcodec_open2(codec, decoder, nullptr) < 0) return Fail("cannot open the decoder");
  SwsContext* sws = sws_getContext(W, H, AV_PIX_FMT_YUV420P, W, H, AV_PIX_FMT_BGR0, SWS_BILINEAR | SWS_ACCURATE_RND,
                                   nullptr, nullptr, nullptr);
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(sws, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);

  // The pauses to compare, in time order, each with the time of its middle. The frames are
  // looked at as they are decoded, keeping only the latest: a whole run at 1440 x 1080 would
  // otherwise hold a gigabyte of pictures.
  std::vector<PauseSnapshot> pauses;
  std::vector<long long> middles;
  if (!snapshots.empty()) {
    pauses = ListPauseSnapshots(snapshots, lengths);
    if (pauses.size() != lengths.size()) {
      return Fail("%zu snapshots in %s for %zu pauses in %s", pauses.size(), snapshots.c_str(), lengths.size(), trace.c_str());
    }
    for (const PauseSnapshot& q : pauses) {
      if (q.length < 0) return Fail("the snapshot %s has no pause in %s", q.name.c_str(), trace.c_str());
      middles.push_back(std::llround(static_cast<double>(q.from + q.length / 2) / speed));
    }
  }
  int compared = 0;
  double worst = 99, sum = 0;  // of the pictures compared, in dB
  int measured = 0;
  size_t nextPause = 0;
  std::vector<uint32_t> expected, before;
  // The pause's picture against its snapshot, and nearer to it than to the snapshot before.
  auto checkPause = [&](size_t k, const std::vector<uint32_t>& shown) -> int {
    const PauseSnapshot& q = pauses[k];
    if (q.length < 40) return 0;
    if (!Expected(q.path, W, H, expected)) return Fail("cannot read %s", q.path.c_str());
    const double psnr = Psnr(shown, expected);
    worst = std::min(worst, psnr);
    sum += psnr;
    ++measured;
    if (psnr < 33) return Fail("the picture in the pause at %lld ms is unlike the screen (%.1f dB)", q.from, psnr);
    if (k > 0 && Expected(pauses[k - 1].path, W, H, before) && before != expected && Psnr(shown, before) >= psnr) {
      return Fail("the picture in the pause at %lld ms looks more like the screen before it", q.from);
    }
    ++compared;
    return 0;
  };

  size_t frameCount = 0;
  std::vector<uint32_t> latest, decoded;  // the latest frame's picture, and the one being converted
  int64_t end = 0, lastPts = -1;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto toMs = [&](int64_t t) { return av_rescale_q(t, stream->time_base, AVRational{1, 1000}); };
  auto take = [&]() -> int {
    while (avcodec_receive_frame(codec, frame) == 0) {
      const int64_t pts = toMs(frame->best_effort_timestamp);
      if (pts <= lastPts) return Fail("timestamps do not rise: %lld after %lld", (long long)pts, (long long)lastPts);
      // Every pause whose middle comes before this frame shows the frame before it.
      for (; nextPause < pauses.size() && middles[nextPause] < pts; ++nextPause) {
        if (frameCount == 0) {
          if (pauses[nextPause].length < 40) continue;
          return Fail("nothing is shown at %lld ms", middles[nextPause]);
        }
        if (checkPause(nextPause, latest)) return 1;
      }
      lastPts = pts;
      ++frameCount;
      if (!snapshots.empty()) {
        decoded.resize(static_cast<size_t>(W) * H);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(decoded.data())};
        const int strides[1] = {W * 4};
        sws_scale(sws, frame->data, frame->linesize, 0, H, out, strides);
        for (uint32_t& p : decoded) p &= 0xFFFFFF;
        latest.swap(decoded);
      }
    }
    return 0;
  };
  // The length: where the last packet's duration ends (decoders do not all carry durations
  // through to the frames).
  while (av_read_frame(format, packet) >= 0) {
    if (packet->pts != AV_NOPTS_VALUE) end = std::max<int64_t>(end, toMs(packet->pts + packet->duration));
    if (avcodec_send_packet(codec, packet) < 0) return Fail("a packet does not decode");
    av_packet_unref(packet);
    if (take()) return 1;
  }
  avcodec_send_packet(codec, nullptr);
  if (take()) return 1;
  if (frameCount == 0) return Fail("%s has no frames", path.c_str());

  // The container's own length where it gives one (WebM keeps no duration for its last block,
  // only the whole segment's).
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0) end = (format->duration + 500) / 1000;
  if (timeline >= 0) {
    const long long expect = std::llround(static_cast<double>(timeline) / speed);
    if (std::llabs(end - expect) > 1) return Fail("the frames last %lld ms, the recording should last %lld ms", (long long)end, expect);
  }
  if (!snapshots.empty()) {
    // The pauses after the last frame began show the last frame.
    for (; nextPause < pauses.size(); ++nextPause) {
      if (checkPause(nextPause, latest)) return 1;
    }
    const std::string final = FinalSnapshot(snapshots);
    if (final.empty() || !Expected(final, W, H, expected)) return Fail("no final snapshot in %s", snapshots.c_str());
    const double psnr = Psnr(latest, expected);
    worst = std::min(worst, psnr);
    sum += psnr;
    ++measured;
    if (psnr < 33) return Fail("the last picture is unlike the final screen (%.1f dB)", psnr);
  }
  std::printf("%s: %s %dx%d, %zu frames, %lld ms, %lld bytes, %d pauses compared, worst %.1f dB, mean %.1f dB, level %d\n",
              path.c_str(), avcodec_get_name(par->codec_id), W, H, frameCount, (long long)end,
              (long long)avio_size(format->pb), compared, worst, measured ? sum / measured : 99.0, par->level);
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return 0;
}
