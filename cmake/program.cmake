# The shared libraries of both programs. The kernel and graphics libraries are
# linked whole so that every exported gwgx*, HALVComm* and _ZYNComm* function
# lands in the executable's dynamic symbol table even when nothing inside the
# program calls it.
function(morrowfen_program target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE
    "LINKER:--whole-archive"
    "$<TARGET_FILE:frontend>" "$<TARGET_FILE:graphics>"
    "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE frontend_main frontend graphics toolkit platform Threads::Threads)
endfunction()
