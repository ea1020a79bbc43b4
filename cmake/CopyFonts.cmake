# Copies the fonts the game uses into the packaged data folder (run with cmake -P at build time).
# Inputs: SRC (the checkout) and DEST (the build folder). The npm font packages come from
# tools/setup; the CJK collection comes from Debian's fonts-noto-cjk and the pixel CJK font from
# fonts-unifont. A missing source is skipped with a note: the CJK fallbacks are optional, and the
# game logs a missing main font itself. The body font (Pixelify Sans) is not copied here: the asset
# generator writes a mended copy of it (tools/assetgen/font_mend.h).
set(npm "${SRC}/third_party/npm/node_modules/@expo-google-fonts")
set(cjk "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
# GNU Unifont (fonts-unifont) is a pixel font with Chinese and Korean glyphs: the crisp CJK fallback.
set(pixel_cjk "/usr/share/fonts/opentype/unifont/unifont.otf")
set(pairs
  "${npm}/press-start-2p/400Regular/PressStart2P_400Regular.ttf|PressStart2P-Regular.ttf"
  "${cjk}|cjk_zh_body.ttf"
  "${cjk}|cjk_ko_body.ttf"
  "${pixel_cjk}|cjk_zh.ttf"
  "${pixel_cjk}|cjk_ko.ttf")
file(MAKE_DIRECTORY "${DEST}/assets/fonts")
# A source used under two names is copied once; the second name is a hard link to the first, so the
# game sees one file and reads it once.
set(copied_sources "")
set(copied_names "")
foreach(pair ${pairs})
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  list(FIND copied_sources "${from}" seen)
  if(EXISTS "${from}" AND seen GREATER -1)
    list(GET copied_names ${seen} first)
    file(REMOVE "${DEST}/assets/fonts/${to}")
    file(CREATE_LINK "${DEST}/assets/fonts/${first}" "${DEST}/assets/fonts/${to}" COPY_ON_ERROR)
  elseif(EXISTS "${from}")
    file(COPY_FILE "${from}" "${DEST}/assets/fonts/${to}" ONLY_IF_DIFFERENT)
    list(APPEND copied_sources "${from}")
    list(APPEND copied_names "${to}")
  else()
    message(STATUS "font source missing (run tools/setup): ${from}")
  endif()
endforeach()
