// The form's embedded pictures: the container the painter writes (FormResource.h).
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> FormPictures() noexcept;
