set(WORKSPACE_STATE_SOURCES
    change_history.cpp
    change_history.h
    workspace_state.cpp
    workspace_state.h
    workspace_support_operations.cpp
    workspace_view.cpp
)
