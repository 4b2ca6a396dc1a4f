tq_add_fuzzer(measurement_file
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/measurement_file.cpp
    DEPS tq_model tq_app
    CORPUS ${TQ_FUZZ_CORPUS}/measurement_file)
