#pragma once
// The PDF worker's confinement before it reads a byte of a document: from
// then on it can open no file, make no socket, start
// no program and trace no process.  Landlock takes away the file system (and,
// where the kernel knows them, TCP and signals to other processes) when the
// running kernel offers it; a system call filter refuses the calls that
// reach files, sockets and programs on every kernel.  Answers whether the
// filter is in place; the worker reads no document without it.
bool EnterSandbox();
