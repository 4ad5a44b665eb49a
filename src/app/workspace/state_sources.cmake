set(WORKSPACE_STATE_SOURCES
    workspace_state.cpp
    workspace_state.h
)
