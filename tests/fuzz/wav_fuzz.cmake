# The WAVE decoder's fuzzer (clang only): included when HOROVANE_FUZZ is ON.
# Run briefly with tests/fuzz/run-briefly.sh <this build directory> wav.
add_executable(wav_fuzz ${CMAKE_CURRENT_LIST_DIR}/wav_fuzz.cpp ${CMAKE_SOURCE_DIR}/platform/mmsystem/wav.cpp)
target_include_directories(wav_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(wav_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer -g)
target_link_options(wav_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
