#pragma once
#include <cstdint>

// What the connector drawing asks the methodology about connector types: the
// arrow heads of a type, and the line colour between two object types. The
// methodology in memory answers these; tests give a double.
class kConnectorTypeStyleSource {
 public:
  virtual ~kConnectorTypeStyleSource();

  // False for a type that is not loaded.
  virtual bool GetConnectorTypeArrowOrigin(std::uint8_t connectorType) const = 0;
  virtual bool GetConnectorTypeArrowDestiny(std::uint8_t connectorType) const = 0;
  // 0x000000 or 0x404040 by the dimensions of the two object types.
  virtual std::int32_t GetConnectorLineColor(std::uint8_t originType, std::uint8_t destinyType) const = 0;
};
