/* varnel public interface: the two file tools.
 *
 * Both read an A2L file (following /include) and write a transformed copy of
 * it as one file. They need no database and keep no state between calls. The
 * input is read completely before the output is written, so both paths may
 * name the same file. The copy is written into a temporary file beside the
 * output and moved over it only once it is complete and synced: after any
 * failure the output path holds what it held before (a device or FIFO given
 * as output is written directly).
 *
 * Results: A2L_OK; A2L_E_SOURCE when the input cannot be opened or read, or
 * when the output cannot be created or written completely; A2L_E_PARSE when
 * the input does not parse (no output is created); A2L_E_NO_MODULE when the
 * file holds no PROJECT with a MODULE.
 * This header compiles as plain C++11. */
#ifndef VARNEL_TOOLS_H
#define VARNEL_TOOLS_H

#include "base.h"

/* Writes a copy of the input that keeps, of the first MODULE of the first
 * PROJECT, only the named measurements and characteristics (or axis point
 * tables) and what they depend on: conversion methods and tables, record
 * layouts, units, axis points, the measurements their axes and virtual
 * definitions use, and the groups and functions that refer to any of them.
 * Everything else in the file is copied unchanged.
 * measurements and characteristics are comma-separated lists of names (null
 * or "" for none); names are taken exactly, blanks included. Without a MODULE
 * the output is left empty. */
VARNEL_API int32_t A2LFileReducer(const char* inputPath, const char* outputPath, const char* measurements,
                                  const char* characteristics);

/* Writes a copy of the input in which the names of the module's measurements,
 * characteristics, axis point tables, conversion methods and tables, record
 * layouts, functions and groups, and the references to them, are replaced by
 * neutral names (meas_0, charac_0, axispts_0, cm_0, ct_0, cvt_0, cvtr_0,
 * reclay_0, fct_0, grp_0, ...). Without a MODULE the copy is still written,
 * with every name unchanged, and the result is A2L_E_NO_MODULE. */
VARNEL_API int32_t A2LFileScrambler(const char* inputPath, const char* outputPath);

#endif /* VARNEL_TOOLS_H */
