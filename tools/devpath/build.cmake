# devpath --version prints the project's version.
target_compile_definitions(devpath PRIVATE DEVPATH_VERSION="${PROJECT_VERSION}")
