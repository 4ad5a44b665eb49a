set(WORKSPACE_STATE_SOURCES
    support_change_command.cpp
    support_change_command.h
    workspace_state.cpp
    workspace_state.h
    workspace_support_operations.cpp
    workspace_view.cpp
)
