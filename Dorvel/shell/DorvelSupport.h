#pragma once

#include <QUrl>

#include <optional>

// The donation page address the build was configured with
// (-DDORVEL_SUPPORT_URL=...), when it is a usable https address.
namespace DorvelSupport {

// The configured address, checked afresh at each call.
std::optional<QUrl> url();
// The check: a parseable URL whose scheme is written exactly "https", with
// a host and without a user name or password.
std::optional<QUrl> parse(const QString& text);

} // namespace DorvelSupport
