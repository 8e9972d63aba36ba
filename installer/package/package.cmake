# The sparse package (Listcraft.msix) and its certificate (Listcraft.cer) beside the module,
# made and signed by sparse_package.py. A development certificate is made once in the build
# folder; a release names its own with LISTCRAFT_PACKAGE_PFX (and LISTCRAFT_PACKAGE_PASS_FILE).
# Included by the installer's build rule, which packs both.
find_program(PYTHON3 python3 REQUIRED)
set(LISTCRAFT_PACKAGE_PFX "" CACHE FILEPATH
    "PKCS#12 file (.pfx) of the certificate that signs the package (default: a development one)")
set(LISTCRAFT_PACKAGE_PASS_FILE "" CACHE FILEPATH "a file holding the password of that .pfx")

set(package_dir ${PROJECT_SOURCE_DIR}/installer/package)
set(package ${LISTCRAFT_OUT}/Listcraft.msix)
set(package_cer ${LISTCRAFT_OUT}/Listcraft.cer)
if(LISTCRAFT_PACKAGE_PFX)
  set(signing --pkcs12 ${LISTCRAFT_PACKAGE_PFX})
  set(signing_inputs ${LISTCRAFT_PACKAGE_PFX})
  if(LISTCRAFT_PACKAGE_PASS_FILE)
    list(APPEND signing --pass-file ${LISTCRAFT_PACKAGE_PASS_FILE})
  endif()
else()
  set(signing --dev-cert ${CMAKE_BINARY_DIR}/package-cert)
  set(signing_inputs)
endif()
add_custom_command(
  OUTPUT ${package} ${package_cer}
  COMMAND ${PYTHON3} ${package_dir}/sparse_package.py --out ${package} ${signing}
  DEPENDS ${package_dir}/sparse_package.py ${package_dir}/AppxManifest.xml.in
          ${PROJECT_SOURCE_DIR}/src/shell/class_id.h ${signing_inputs}
  COMMENT "Making and signing the sparse package Listcraft.msix"
  VERBATIM)
add_custom_target(listcraft_package ALL DEPENDS ${package} ${package_cer})
