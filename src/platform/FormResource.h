// The container in which the form's pictures are embedded in the executable.
//
// Layout, little-endian: the magic "QMFORM01", a u32 item count, then per item
// a u16 name length and the name's bytes, a u8 kind (FormPictureKind), u8
// Transparent, u8 SystemMemory, a zero byte, a u32 TransparentColor, a u32 data
// length and the data: the bytes of a bitmap file for a DIB, of a JFIF file for
// a JPEG, none for an item without a picture.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class FormPictureKind : std::uint8_t { None = 0, DIB = 1, JPEG = 2 };

struct FormPicture {
    std::string Name;
    FormPictureKind Kind = FormPictureKind::None;
    bool Transparent = true;
    bool SystemMemory = false;
    TColor TransparentColor = clBlack;
    std::vector<std::uint8_t> Data;
};

std::vector<std::uint8_t> WriteFormResource(const std::vector<FormPicture>& Pictures);
// Raises EReadError for a container that is cut short or has a wrong magic.
std::vector<FormPicture> ReadFormResource(std::span<const std::uint8_t> Bytes);
