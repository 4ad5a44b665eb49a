set(WORKSPACE_WIDGET_SOURCES
    workspace_screen.cpp
    workspace_screen.h
)
