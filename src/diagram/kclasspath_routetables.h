#pragma once
#include <cstdint>
#include <span>

// The route cases of a connector, one data row per case, looked up by the
// origin side, the destiny's relative position and the destiny side. The
// four tables are not mirror images of one another: each is kept as written.

// A coordinate of a route row. Values with s are computed exactly and then
// truncated toward zero as a whole.
enum class RouteTerm : std::uint8_t {
  None,
  Ax, Ay, Bx, By, M,
  OlMinusS, OtMinusS, OrPlusS, ObPlusS,
  DlMinusS, DtMinusS, DrPlusS, DbPlusS,
  AyPlusS, ByMinusS, ByPlusS,
  MinOlDlMinusS, MaxOrDrPlusS, MinOtDtMinusS, MaxObDbPlusS,
  MinOtMinusSBy, MaxObPlusSBy, MinAyDtMinusS, MaxAyDbPlusS,
};

// The condition under which a row applies, tested on exact values; rows of
// one cell are tried in order and the first that holds applies.
enum class RouteWhen : std::uint8_t {
  Always,
  DbPlusSLessAy, DbPlusSAtLeastAy,
  DlMinusSAboveAxOrDrPlusSBelowAx,
  DtMinusSLessAy, DtMinusSAtLeastAy,
  AyWithinD,
  OlNearBxMidLessBx, OlNearBxMidAtLeastBx, OlFarFromBx,
  OtAboveDt, ByNearOOtAboveDt, ByNearOOtNotAboveDt, OtNotAboveDt,
  AxLessBxPlusS, AxAboveBxMinusS, AxAtMostBxMinusS, AxAtLeastBxPlusS,
  AyOutsideD,
  BxLessAx, BxAboveAx, BxAtMostAx, BxAtLeastAx,
  ByFarFromO,
  MidOLessBx, MidOAtLeastBx,
  AxLessBx, AxAtLeastBx,
};

enum class RouteMove : std::uint8_t {
  None,
  Normal,      // M between h0 and h1
  NormalFar,   // moves like a normal row between h0 and trunc(h0 + 60 s)
  Up, Down, Left, Right,  // special: outward from h0
};

struct RoutePoint {
  RouteTerm x, y;
};

// A hot-spot coordinate: a term, or the middle of two terms.
struct RouteMid {
  RouteTerm a, b = RouteTerm::None;
};

struct RouteRow {
  std::uint8_t id;          // 1-based within its table
  std::uint8_t position;    // relative position of the destiny, 2..10 (not 6)
  std::uint8_t destSide;    // 3 top, 4 bottom, 5 left, 6 right or centre
  RouteWhen when;
  std::uint8_t pathType;    // 0 simple, 1 normal, 2 special
  std::uint8_t pointCount;  // points after the origin dock point, B included
  RoutePoint points[5];     // P1.. ; the last is always (Bx, By)
  RouteMove move;
  RouteTerm h0, h1;
  bool atLeastS;
  RouteMid hotX, hotY;
  // The hot spot exists only when these two differ (None: always).
  RouteTerm hotIfA, hotIfB;
};

std::span<const RouteRow> RouteTableFromTop();
std::span<const RouteRow> RouteTableFromBottom();
std::span<const RouteRow> RouteTableFromLeft();
std::span<const RouteRow> RouteTableFromRight();
