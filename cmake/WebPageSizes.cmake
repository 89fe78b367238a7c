# Writes the sizes of index.data and index.wasm into index.html, for the
# loading bar: cmake -DPAGE=dir -P WebPageSizes.cmake (after the page's link).
file(SIZE "${PAGE}/index.data" data)
file(SIZE "${PAGE}/index.wasm" code)
file(READ "${PAGE}/index.html" html)
string(REPLACE "@CF_DATA_BYTES@" "${data}" html "${html}")
string(REPLACE "@CF_CODE_BYTES@" "${code}" html "${html}")
file(WRITE "${PAGE}/index.html" "${html}")
