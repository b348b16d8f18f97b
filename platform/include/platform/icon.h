/* icon: program icons. On this host a program's icon is the PNG file beside
 * it, named like the program with ".png" after it. */
#ifndef PLATFORM_ICON_H
#define PLATFORM_ICON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WBTOOL 3

struct DiskObject {
    uint16_t do_Type;
    const unsigned char *do_Image; /* PNG bytes */
    size_t do_ImageSize;
    char *do_Path; /* the icon file, 0 for a built-in default */
};

/* The icon of the file name (name + ".png"), or 0. */
struct DiskObject *GetDiskObject(const char *name);
/* The built-in default icon of the type. */
struct DiskObject *GetDefDiskObject(int32_t type);
void FreeDiskObject(struct DiskObject *icon);

#ifdef __cplusplus
}
#endif

#endif
