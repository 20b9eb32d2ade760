# Runs a fuzzer for a bounded number of inputs with a fixed seed on a scratch copy of its seed
# corpus, so the inputs it adds never land in the source tree.
#   cmake -DFUZZER=<path> -DCORPUS=<dir> -DWORK_DIR=<dir> -DRUNS=<n> -DMAX_LEN=<bytes> -P run_fuzz.cmake
file(REMOVE_RECURSE "${WORK_DIR}" "${WORK_DIR}-artifacts")
file(MAKE_DIRECTORY "${WORK_DIR}" "${WORK_DIR}-artifacts")
file(COPY "${CORPUS}/" DESTINATION "${WORK_DIR}")
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -print_final_stats=1
          -artifact_prefix=${WORK_DIR}-artifacts/ "${WORK_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  get_filename_component(name "${FUZZER}" NAME)
  message(FATAL_ERROR "${name} stopped with ${result}; the input that stopped it is in ${WORK_DIR}-artifacts")
endif()
