// The application's compiled-in identity.
#pragma once

namespace ombrelune::identity {

inline constexpr const char* kProductName = "Ombrelune";
inline constexpr const char* kVersion = "0.22.0";
// Used as the last path component of both the data and the configuration directories.
inline constexpr const char* kIdentifier = "com.ombrelune.app";
inline constexpr const char* kDescription = "Ombrelune — личное планирование";

} // namespace ombrelune::identity
