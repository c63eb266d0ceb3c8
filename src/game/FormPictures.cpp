// Access to the form's pictures embedded by FormPictures.S.
#include "FormPictures.h"

extern "C" const std::uint8_t quillmere_form_pictures_begin[];
extern "C" const std::uint8_t quillmere_form_pictures_end[];

std::span<const std::uint8_t> FormPictures() noexcept
{
    return {quillmere_form_pictures_begin, quillmere_form_pictures_end};
}
