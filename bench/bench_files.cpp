// Text files read line by line and blob values through hexadecimal text.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "kclassfile.h"
#include "kclassstream.h"

namespace {

constexpr qint64 kTextBytes = 200ll * 1024 * 1024;
constexpr qsizetype kBlobBytes = 10 * 1024 * 1024;

// Created on first use and shared by the benchmarks; the folder is removed with its files when the
// program ends.
QTemporaryDir &Folder()
{
  static QTemporaryDir dir;
  return dir;
}

// A dump-like file: ~100-byte lines with separators and accented letters.
QString TextFile(int encoding)
{
  const QString path = Folder().path() + QStringLiteral("/lines-%1.txt").arg(encoding);
  // Each encoding's file is written once and then reused.
  if (QFile::exists(path))
    return path;
  kClassFile f;
  f.CreateForWriting(path, encoding);
  const QString line = QStringLiteral(
      "'{8C3F1A52-0B7E-4D21-9A6C-3E5F7D9B1C24}'¤'Processo de aprovação de crédito'¤12345¤'Ação'¤");
  QString block;
  for (int i = 0; i < 1000; ++i)
    block += line + QStringLiteral("\r\n");
  qint64 written = 0;
  // Counted in UTF-8 for either encoding, so both files get the same number of lines even where
  // their sizes differ.
  const qint64 perBlock = block.toUtf8().size();
  while (written < kTextBytes) {
    f.Write(block);
    written += perBlock;
  }
  f.Close();
  return path;
}

void ReadLines(benchmark::State &state, int encoding)
{
  const QString path = TextFile(encoding);
  // Throughput uses the real size on disk, not the size aimed at.
  const qint64 size = QFile(path).size();
  qint64 lines = 0;
  for (auto _ : state) {
    // Opened anew in each pass, so opening and any detection of the encoding are timed too.
    kClassFile f;
    f.OpenForReading(path);
    QString line;
    while (f.ReadLine(line))
      ++lines;
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = benchmark::Counter(double(lines) / state.iterations());
}

void BM_ReadLinesUtf8_200MB(benchmark::State &state) { ReadLines(state, 1); }
void BM_ReadLinesAnsi_200MB(benchmark::State &state) { ReadLines(state, 0); }

const QByteArray &Blob()
{
  static const QByteArray bytes = [] {
    QByteArray b(kBlobBytes, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run, which keeps results comparable.
    QRandomGenerator gen(1145);
    // Filled in 32-bit words: 10485760 / 4 = 2621440 words with no remainder, so no byte stays
    // uninitialized.
    gen.fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
    return b;
  }();
  return bytes;
}

void BM_BytesToHex_10MB(benchmark::State &state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(kClassStream::BytesToHex(Blob()));
  state.SetBytesProcessed(state.iterations() * kBlobBytes);
}

void BM_HexToBytes_10MB(benchmark::State &state)
{
  // Converted before the loop, so only the way back is timed.
  const QString hex = kClassStream::BytesToHex(Blob());
  for (auto _ : state)
    benchmark::DoNotOptimize(kClassStream::HexToBytes(hex));
  state.SetBytesProcessed(state.iterations() * kBlobBytes);
}

void BM_HexRoundTrip_10MB(benchmark::State &state)
{
  // Once a pass differs, the && skips the remaining conversions, and the benchmark is reported as
  // an error instead of a time.
  bool same = true;
  for (auto _ : state)
    same = same && kClassStream::HexToBytes(kClassStream::BytesToHex(Blob())) == Blob();
  if (!same)
    state.SkipWithError("round trip changed the bytes");
  state.SetBytesProcessed(state.iterations() * kBlobBytes);
}

}  // namespace

BENCHMARK(BM_ReadLinesUtf8_200MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLinesAnsi_200MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BytesToHex_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexToBytes_10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexRoundTrip_10MB)->Unit(benchmark::kMillisecond);
