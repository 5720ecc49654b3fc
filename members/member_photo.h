#pragma once
// A member's photo: one file in the photo folder named by his number, ".jpg" (the only form this
// program writes) or ".bmp" (also shown). Storing one writes the file and marks the member
// (Picture := 1) at once, also while he is not being edited.
#include <QString>

class QImage;

namespace vd {

class ImageSource;
class MemberStore;
class TData;

// The file shown for a member: the JPEG, else the bitmap; empty when he has neither.
QString MemberPhotoFile(const TData& data, int number);
// The file this program writes for a member.
QString MemberPhotoTarget(const TData& data, int number);

// A picked file copied byte for byte under the member's ".jpg" name, whatever its format.
bool StoreMemberPhotoFile(TData& data, MemberStore& store, int number, const QString& source, QString* reason = nullptr);
// A picture saved as JPEG under the member's name.
bool StoreMemberPhoto(TData& data, MemberStore& store, int number, const QImage& picture, QString* reason = nullptr);
// One picture from the camera or scanner, stored as the member's photo; false (nothing changed)
// when there is no source or the acquisition was cancelled or failed.
bool AcquireMemberPhoto(TData& data, MemberStore& store, ImageSource* source, int number, QString* reason = nullptr);

}  // namespace vd
